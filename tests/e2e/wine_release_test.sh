#!/usr/bin/env bash
# wine_release_test.sh: a release made as the README's release section says
# (the release preset),
# with a throwaway code-signing certificate made here, the stand-in
# bootstrapper, and a version and origin of its own:
#   - built twice by scripts/reproducible.sh: the three programs are the same
#     bytes;
#   - the client, pelvane_setup, the bridge it carries and the package verify
#     against the certificate (SHA-256);
#   - under Wine the signed package installs, through the bootstrapper, the
#     runtime that is missing; the installed client and uninstaller verify;
#     the entry's quiet uninstall removes it;
#   - a wrong password fails the build with a message that says so, and
#     leaves neither the file it could not sign nor a scratch copy.
# Settings, from the environment:
#   DROMIK_TEST_HELPER     wine_installer_helper.exe
#   DROMIK_TEST_BOOTSTRAPPER, DROMIK_TEST_FAKE_RUNTIME, PELVANE_BRIDGE
#                          the stand-ins
#   DROMIK_TEST_PRODUCT, DROMIK_TEST_IDENTIFIER  the product's name and
#                          identifier (the release keeps them)
# and the harness's own (wine_harness.sh); the builds and their logs go to
# release/ in its work folder.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
source "$here/wine_harness.sh"

work=${DROMIK_WINE_WORK:?the work folder of the Wine tests}/release
helper=${DROMIK_TEST_HELPER:?wine_installer_helper.exe}
bootstrapper=${DROMIK_TEST_BOOTSTRAPPER:?the stand-in bootstrapper}
bridge_given=${PELVANE_BRIDGE:?the bridge a release carries (here the stand-in, unsigned)}
fake=${DROMIK_TEST_FAKE_RUNTIME:?the stand-in runtime DLL}
origin=https://release.dromik.test
version=2.3.4
product=${DROMIK_TEST_PRODUCT:?the product name}
identifier=${DROMIK_TEST_IDENTIFIER:?the application identifier}
mkdir -p "$work"

# The throwaway certificate: code signing only, its key in a PKCS#12 file
# under a password that only the environment holds.
keys=$work/keys
rm -rf "$keys" && mkdir -p "$keys"
DROMIK_SIGN_PASSWORD=$(head -c 12 /dev/urandom | base64)
export DROMIK_SIGN_PASSWORD
openssl req -x509 -newkey rsa:2048 -sha256 -days 2 -subj "/CN=Dromik throwaway test signer" \
  -addext "keyUsage=critical,digitalSignature" -addext "extendedKeyUsage=codeSigning" \
  -keyout "$keys/key.pem" -out "$keys/cert.pem" -passout env:DROMIK_SIGN_PASSWORD 2>/dev/null
openssl pkcs12 -export -in "$keys/cert.pem" -inkey "$keys/key.pem" -passin env:DROMIK_SIGN_PASSWORD \
  -passout env:DROMIK_SIGN_PASSWORD -out "$keys/signer.p12"
rm -f "$keys/key.pem"

builds=$work/builds
status=0
# The two builds yield the processors to the Wine tests that run beside
# them, whose waits for windows are bounded.
DROMIK_RELEASE_ORIGIN=$origin DROMIK_RELEASE_VERSION=$version DROMIK_RELEASE_CERT=$keys/signer.p12 \
  DROMIK_RELEASE_BRIDGE=$bridge_given DROMIK_RELEASE_BOOTSTRAPPER=$bootstrapper \
  nice -n 10 "$root/scripts/reproducible.sh" --work "$builds" --preset release >"$work/reproducible.log" 2>&1 ||
  status=$?
cat "$work/reproducible.log"
check "two builds in two folders give the same bytes" test "$status" = 0
build=$builds/first/dromik/build/release

# signed FILE: verifies against the throwaway certificate, hashed with SHA-256.
signed() {
  osslsigncode verify -CAfile "$keys/cert.pem" -in "$1" >"$work/verify.log" 2>&1 &&
    grep -q "Message digest algorithm *: SHA256" "$work/verify.log"
}
bridge=$work/carried-Pelvane.exe
/usr/bin/python3 - "$build/installer/pelvane_setup.exe" "$bridge" "$root/installer/win32/carried_ids.h" <<'PY'
import re, sys, pefile
carried = int(re.search(r"#define PELVANE_CARRIED_EXECUTABLE (\d+)", open(sys.argv[3]).read()).group(1))
pe = pefile.PE(sys.argv[1])
for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
    if kind.id == pefile.RESOURCE_TYPE["RT_RCDATA"]:
        for item in kind.directory.entries:
            if item.id == carried:
                data = item.directory.entries[0].data.struct
                open(sys.argv[2], "wb").write(pe.get_data(data.OffsetToData, data.Size))
PY
for file in src/dromik_desktop.exe installer/pelvane_setup.exe package/runtime_check.exe package/dromik_setup.exe; do
  check "$(basename "$file") is signed" signed "$build/$file"
done
check "the bridge that pelvane_setup carries is signed" signed "$bridge"

# The signed package under Wine, with no runtime: the bootstrapper installs it.
wine_private_prefix release
user=$(prefix_user)
install_unix=$prefix/drive_c/users/$user/AppData/Local/Programs/$product
entry="HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$identifier"
record=$logs/bootstrapper.txt
export FAKE_BOOTSTRAPPER_RECORD="Z:${record//\//\\}" FAKE_BOOTSTRAPPER_OUTCOME=install \
  FAKE_BOOTSTRAPPER_RUNTIME="Z:${fake//\//\\}"
status=0
wine "$build/package/dromik_setup.exe" /S >"$logs/setup.out" 2>&1 || status=$?
wineserver -w
check "the signed package installs silently (got $status)" test "$status" = 0
check "... running the bootstrapper, the runtime being missing" test "$(cat "$record" 2>/dev/null)" = "/silent /install"
check "the installed client is signed" signed "$install_unix/dromik_desktop.exe"
check "the installed uninstaller is signed" signed "$install_unix/uninstall.exe"
check "the installed uninstaller declares what the package does" \
  /usr/bin/python3 "$here/check_windows_images.py" "package=$install_unix/uninstall.exe"
quiet=$(wine reg query "$entry" /v QuietUninstallString 2>/dev/null | tr -d '\r' |
  sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
check "the entry names the release's version" bash -c \
  "wine reg query '$entry' /v DisplayVersion 2>/dev/null | tr -d '\r' | grep -q 'REG_SZ *$version\$'"
status=0
wine "$helper" run "$quiet" >>"$logs/setup.out" 2>&1 || status=$?
wineserver -w
check "the entry's quiet uninstall ends with 0 (got $status)" test "$status" = 0
check "... and removes the client" test ! -e "$install_unix/dromik_desktop.exe"
wine_private_prefix_end
trap - EXIT

# A wrong password: the build fails, says why, and leaves nothing unsigned
# where it would take it as done.
source_copy=$builds/first/dromik
wrong=wrong-$RANDOM-password
# wrong_password WHAT FILE PATTERN: with FILE (in the build) to be made
# again, a build of the package with a wrong password fails, saying PATTERN,
# and leaves neither FILE nor a scratch copy, nor the password in its output.
wrong_password() {
  local what=$1 file=$build/$2 pattern=$3 log=$work/wrong-$1.log status=0
  (cd "$source_copy" && DROMIK_SIGN_PASSWORD=$wrong cmake --build --preset release --target dromik_setup) \
    >"$log" 2>&1 || status=$?
  check "$what: with a wrong password the build fails" test "$status" != 0
  check "$what: ... saying that it could not sign it" grep -q "$pattern" "$log"
  check "$what: ... leaving no $(basename "$file")" test ! -e "$file"
  check "$what: ... nor a scratch copy" test -z "$(find "$build" -name '*.signing.*')"
  check "$what: ... nor the password in its output" bash -c "! grep -qF -- '$wrong' '$log'"
}
rm -f "$build/src/dromik_desktop.exe"
wrong_password client src/dromik_desktop.exe "cannot sign .*dromik_desktop.exe: osslsigncode failed (a wrong password"
(cd "$source_copy" && cmake --build --preset release --target dromik_desktop) >"$work/right.log" 2>&1
touch "$source_copy/package/dromik_setup.nsi"
wrong_password package package/dromik_setup.exe "cannot sign .*: osslsigncode failed (a wrong password"

if [ "$failures" -eq 0 ]; then echo "all passed"; fi
finish "$work"/wrong-*.log
