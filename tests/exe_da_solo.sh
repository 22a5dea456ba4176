#!/bin/sh
# contatti.exe copied alone to an empty folder still runs through to its
# last heading, as the program's texts (tests/testi.txt) have it: nothing it
# needs lies beside it. Which DLLs of Windows' own it loads is held to the
# notes by .ci/protezioni-exe.sh.
set -eu
exe=$1
testi=$2
. "$(dirname "$0")/testi.sh"
ultimo=$(ultimo_titolo)

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/"
cd "$dir"
out=$(wine ./contatti.exe </dev/null 2>/dev/null) || { echo "exit status $?"; exit 1; }
case $out in
  *"$ultimo"*) echo "ran alone from $dir" ;;
  *) echo "unexpected output: $out"; exit 1 ;;
esac
