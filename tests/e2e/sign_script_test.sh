#!/usr/bin/env bash
# sign_script_test.sh PROGRAM: cmake/sign.sh on copies of a built Windows
# program, one case a row, with throwaway certificates made here: a PKCS#12
# file, a PEM pair with an encrypted key, a PEM pair with a plain one; a
# wrong password, a missing certificate, a bad SOURCE_DATE_EPOCH; a program
# signed already, kept or signed again. Each row: the exit status, whether
# the file is left, and whether it verifies against the certificate.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
sign=$here/../../cmake/sign.sh
program=$(realpath "${1:?a Windows program to sign copies of}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}

cd "$work"
export PASSWORD=right-password
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=Dromik throwaway test signer" \
  -addext "extendedKeyUsage=codeSigning" -keyout encrypted.pem -out cert.pem -passout env:PASSWORD 2>/dev/null
openssl pkey -in encrypted.pem -passin env:PASSWORD -out plain.pem
openssl pkcs12 -export -in cert.pem -inkey encrypted.pem -passin env:PASSWORD -passout env:PASSWORD -out signer.p12
cp "$program" presigned.exe
DROMIK_SIGN_CERT=signer.p12 DROMIK_SIGN_PASSWORD_VARIABLE=PASSWORD SOURCE_DATE_EPOCH=1700000000 "$sign" presigned.exe

verifies() { osslsigncode verify -CAfile cert.pem -in "$1" >/dev/null 2>&1; }

# row | certificate | key | password | SOURCE_DATE_EPOCH | input | option | status | file after
#   file after: signed (verifies), gone, kept (the input's bytes unchanged)
while IFS='|' read -r row cert key password epoch input option want after; do
  cp "$input" "$row.exe"
  status=0
  env DROMIK_SIGN_CERT="$cert" DROMIK_SIGN_KEY="$key" DROMIK_SIGN_PASSWORD_VARIABLE=ROW_PASSWORD \
    ROW_PASSWORD="$password" SOURCE_DATE_EPOCH="$epoch" \
    "$sign" $option "$row.exe" >"$row.log" 2>&1 || status=$?
  check "$row: exit status $want (got $status)" test "$status" = "$want"
  case $after in
  signed) check "$row: verifies against the certificate" verifies "$row.exe" ;;
  gone) check "$row: no file is left" test ! -e "$row.exe"
        check "$row: says why ($(head -n1 "$row.log"))" grep -q "^sign.sh: cannot sign $row.exe: " "$row.log" ;;
  kept) check "$row: left as it was" cmp -s "$input" "$row.exe" ;;
  esac
  check "$row: no scratch copy left" test -z "$(find . -name '*.signing.*')"
  check "$row: the password is not in its output" bash -c "[ -z '$password' ] || ! grep -qF -- '$password' '$row.log'"
done <<EOF
pkcs12|$work/signer.p12||right-password|1700000000|$program||0|signed
pem-encrypted|$work/cert.pem|$work/encrypted.pem|right-password|1700000000|$program||0|signed
pem-plain|$work/cert.pem|$work/plain.pem||1700000000|$program||0|signed
no-epoch|$work/signer.p12||right-password||$program||0|signed
wrong-password|$work/signer.p12||not-the-password|1700000000|$program||1|gone
no-password|$work/signer.p12|||1700000000|$program||1|gone
key-not-matching|$work/cert.pem|$work/signer.p12|right-password|1700000000|$program||1|gone
no-certificate|$work/missing.p12||right-password|1700000000|$program||1|gone
bad-epoch|$work/signer.p12||right-password|yesterday|$program||1|gone
keep-signed|$work/signer.p12||not-the-password|1700000000|$work/presigned.exe|--keep-signed|0|kept
keep-signed-unsigned|$work/signer.p12||right-password|1700000000|$program|--keep-signed|0|signed
sign-again|$work/signer.p12||right-password|1700000000|$work/presigned.exe||0|signed
EOF

# The same key and time give the same bytes, whichever form holds the key.
check "PKCS#12 and PEM pair sign to the same bytes" cmp -s pkcs12.exe pem-encrypted.exe
check "signing a signed program again replaces its signature" cmp -s sign-again.exe presigned.exe

[ "$failures" -eq 0 ] && echo "all passed" || { echo "$failures failed"; exit 1; }
