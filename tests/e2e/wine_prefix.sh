#!/usr/bin/env bash
# wine_prefix.sh NAME
# Where a Wine test's private prefix and its logs go, decided here alone for
# the shell tests (wine_harness.sh) and the Python ones (wine_harness.py):
# below the work folder $DROMIK_WINE_WORK in the build tree, the prefix
# prefix-NAME, a copy of the template wine-template there that $DROMIK_WINE_RUN
# (cmake/wine-run.sh) sets up, and the folder logs-NAME, both made anew.
# Prints the prefix's Wine environment as NAME=value lines, then
# DROMIK_WINE_LOGS=<the logs folder>. The caller removes the prefix when done;
# the logs stay until the next run of that name.
set -euo pipefail

name=${1-}
if [[ ! $name =~ ^[A-Za-z0-9._-]+$ ]]; then
  echo "usage: ${0##*/} NAME (letters, digits, '.', '_' and '-'), got '$name'" >&2
  exit 2
fi
work=${DROMIK_WINE_WORK:?the work folder of the Wine tests}
wine_run=${DROMIK_WINE_RUN:?cmake/wine-run.sh}

prefix=$work/prefix-$name
logs=$work/logs-$name
rm -rf "$prefix" "$logs"
mkdir -p "$logs"
DROMIK_WINEPREFIX=$prefix DROMIK_WINE_TEMPLATE=$work/wine-template "$wine_run" --env
echo "DROMIK_WINE_LOGS=$logs"
