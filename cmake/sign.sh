#!/usr/bin/env bash
# sign.sh [--keep-signed] FILE: signs a Windows program in place
# (Authenticode, SHA-256) with osslsigncode, or deletes it: a file that could
# not be signed must not stay where the build would take it as done. With
# --keep-signed a file that already carries a signature is left as it is
# (a program signed by whoever supplied it). The build passes the settings in
# the environment (cmake/Signing.cmake):
#   DROMIK_OSSLSIGNCODE            osslsigncode
#   DROMIK_SIGN_CERT               a PKCS#12 file, or a PEM certificate (chain)
#   DROMIK_SIGN_KEY                the PEM key of a PEM certificate, else empty
#   DROMIK_SIGN_PASSWORD_VARIABLE  the name of the variable holding the key's
#                                  password (read here, handed over on a pipe,
#                                  never on a command line or in a log)
#   DROMIK_SIGN_TIMESTAMP_URL      an RFC 3161 time-stamping address, or empty
#   DROMIK_SIGN_DESCRIPTION        the name the signature gives the program
#   DROMIK_SIGN_INFO_URL           the address the signature gives for it
# SOURCE_DATE_EPOCH, when set, is the signing time, so that a signature made
# again of the same bytes is the same signature.
set -uo pipefail

keep_signed=false
if [ "${1-}" = --keep-signed ]; then
  keep_signed=true
  shift
fi
file=${1:?usage: sign.sh [--keep-signed] FILE}
fail() {
  echo "sign.sh: cannot sign $file: $*" >&2
  rm -f -- "$file"
  exit 1
}

[ -f "$file" ] || fail "no such file"
osslsigncode=${DROMIK_OSSLSIGNCODE:-osslsigncode}
# Work beside the file (osslsigncode writes only new files); the signed copy
# is moved over it only when whole.
scratch=$(mktemp -d "$file.signing.XXXXXX") || fail "no room for a signed copy beside it"
trap 'rm -rf -- "$scratch"' EXIT
if $keep_signed && "$osslsigncode" extract-signature -in "$file" -out "$scratch/signature" >/dev/null 2>&1; then
  exit 0
fi
[ -n "${DROMIK_SIGN_CERT:-}" ] || fail "no certificate given (DROMIK_SIGN_CERT)"
[ -r "$DROMIK_SIGN_CERT" ] || fail "the certificate $DROMIK_SIGN_CERT cannot be read"

args=(sign -h sha256)
if [ -n "${DROMIK_SIGN_KEY:-}" ]; then
  [ -r "$DROMIK_SIGN_KEY" ] || fail "the key $DROMIK_SIGN_KEY cannot be read"
  args+=(-certs "$DROMIK_SIGN_CERT" -key "$DROMIK_SIGN_KEY")
else
  args+=(-pkcs12 "$DROMIK_SIGN_CERT")
fi
[ -n "${DROMIK_SIGN_DESCRIPTION:-}" ] && args+=(-n "$DROMIK_SIGN_DESCRIPTION")
[ -n "${DROMIK_SIGN_INFO_URL:-}" ] && args+=(-i "$DROMIK_SIGN_INFO_URL")
[ -n "${DROMIK_SIGN_TIMESTAMP_URL:-}" ] && args+=(-ts "$DROMIK_SIGN_TIMESTAMP_URL")
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  [[ $SOURCE_DATE_EPOCH =~ ^[0-9]+$ ]] || fail "SOURCE_DATE_EPOCH is not a number of seconds"
  args+=(-time "$SOURCE_DATE_EPOCH")
fi

password_variable=${DROMIK_SIGN_PASSWORD_VARIABLE:-DROMIK_SIGN_PASSWORD}
[[ $password_variable =~ ^[A-Za-z_][A-Za-z0-9_]*$ ]] ||
  fail "DROMIK_SIGN_PASSWORD_VARIABLE is not the name of a variable"
password=${!password_variable-}
# The password reaches osslsigncode on its standard input (printf is a
# builtin: no process shows it on its command line). An unencrypted key
# needs none, and none is then read.
[ -n "$password" ] && args+=(-readpass -)

signed=$scratch/signed
args+=(-in "$file" -out "$signed")
log=$(printf '%s' "$password" | "$osslsigncode" "${args[@]}" 2>&1)
status=$?
unset password
if [ "$status" -ne 0 ]; then
  # osslsigncode says what failed; the password is never part of it.
  fail "osslsigncode failed (a wrong password in \$$password_variable, or a certificate that does not match its key?):
$log"
fi
mv -f -- "$signed" "$file" || fail "the signed copy could not replace it"
