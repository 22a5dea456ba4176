#!/bin/sh
# contatti.exe copied alone to an empty folder still runs: it needs no DLL
# beyond Windows' own, and runs through to its last heading, as the
# program's texts (tests/testi.txt) have it.
set -eu
exe=$1
objdump=$2
testi=$3
. "$(dirname "$0")/testi.sh"
ultimo=$(ultimo_titolo)

imports=$("$objdump" -p "$exe" | sed -n 's/.*DLL Name: //p' | tr 'A-Z' 'a-z' | tr -d '\r' | sort -u)
for dll in $imports; do
  case $dll in
    kernel32.dll|msvcrt.dll|user32.dll|advapi32.dll|ucrtbase.dll|api-ms-win-*) ;;
    *) echo "contatti.exe needs $dll beside it"; exit 1 ;;
  esac
done

dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/"
cd "$dir"
out=$(wine ./contatti.exe </dev/null 2>/dev/null) || { echo "exit status $?"; exit 1; }
case $out in
  *"$ultimo"*) echo "ran alone from $dir" ;;
  *) echo "unexpected output: $out"; exit 1 ;;
esac
