#!/usr/bin/env bash
# Installs, with apt-get, whatever Debian packages the build and the tests need
# and this machine lacks. Quiet when everything is already there.
set -euo pipefail

packages=(
  # toolchains and build
  g++ cmake ninja-build pkg-config git python3
  g++-mingw-w64-x86-64-posix mingw-w64-tools
  googletest
  # URL parsing: Unicode data for the IDNA tables generated at build time
  unicode-data python3-idna bzip2
  # the WebKitGTK client and its engine tests
  libwebkit2gtk-4.1-dev glib-networking
  xvfb xdotool x11-utils openbox imagemagick openssl dbus
  # each window-driving test in a network of its own (ip, for its loopback)
  iproute2
  # artwork and Windows resources
  librsvg2-bin icoutils python3-pefile
  # the client configuration tests decode the icon files independently
  libpng-dev
  # the Windows programs under Wine
  wine wine64
  # the client's setup package (NSIS); its Wine tests run in a Russian
  # locale, which localedef makes from the locale sources
  nsis locales
  # signing the Windows programs of a release (Authenticode)
  osslsigncode
  # the stand-in bridge's end-to-end tests
  curl
  # the fuzz targets (scripts/fuzz.sh): clang and its libFuzzer runtime
  clang-16 libclang-rt-16-dev
  # static analysis (scripts/tidy.sh)
  clang-tidy-16
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi
echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
