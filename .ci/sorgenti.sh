#!/usr/bin/env bash
# The source package as a distribution gets it: git's files of the commit,
# unpacked in a folder of their own, with no git; there the README's test
# command as written (configure, build, the whole suite), then the notes'
# commands for the packages, each of which must be the same bytes as the
# one given, made from the repository:
#   .ci/sorgenti.sh SOURCE-PACKAGE PACKAGE...
# Needs git and what those commands need (a .zip among the packages:
# MinGW-w64 too).
source "$(dirname "$0")/comune.sh"
sorgenti=$(realpath "$1")
shift
cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT
diff <(tar -tzf "$sorgenti" | sed 's|^[^/]*/||; /\/$/d; /^$/d' | sort) \
  <(git -C "$radice" ls-tree -r --name-only HEAD | sort)
echo "the source package: git's files of the commit"
tar -xzf "$sorgenti" -C "$cartella"
cd "$cartella"/contatti-*-Source

documentato '&& ctest --preset default$'
documentato 'cmake --build --preset default --target pacchetti( |$)'
if [[ " $* " == *".zip "* ]]; then
  cmake --preset mingw >/dev/null
  documentato 'cmake --build --preset mingw --target pacchetti( |$)'
fi
for pacchetto in "$@"; do
  nome=$(basename "$pacchetto")
  fatto=$(find build build-mingw -maxdepth 1 -name "$nome" 2>/dev/null || true)
  [ -n "$fatto" ] || { echo "the source package made no $nome"; exit 1; }
  cmp "$fatto" "$pacchetto" || { echo "$nome: not the bytes made from the repository"; exit 1; }
  echo "$nome: the same bytes from the source package"
done
