#!/usr/bin/env bash
# The program built as students build it, with no CMake: every file of src/
# handed to the compiler at once. On Linux, g++'s program writes for the
# typical run (tests/corsa.txt, over a pipe) what the CMake build writes;
# MinGW-w64's, in gnu++98 (Dev-C++'s default) and in its own default
# standard, writes under wine what the CMake build's .exe writes; and what
# Windows compiles is C++98 without a warning:
#   .ci/come_gli_studenti.sh build/contatti build-mingw/contatti.exe
# Needs g++, MinGW-w64 (g++-mingw-w64-x86-64-posix), wine and the windows
# preset's wine prefix (build-windows/wineprefix).
source "$(dirname "$0")/comune.sh"
costruito=$(realpath "$1")
exe=$(realpath "$2")
mingw=x86_64-w64-mingw32-g++-posix
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
cd "$radice"
# No terminal for them (setsid): the pause does not wait.
corsa() { setsid -w "$@" <tests/corsa.txt 2>/dev/null; }

g++ src/*.cpp -o "$lavoro/contatti"
cmp <(corsa "$costruito") <(corsa "$lavoro/contatti")
echo "g++ src/*.cpp: the typical run as the CMake build writes it"

# Built so, the .exe loads MinGW-w64's own DLLs, which wine finds on
# WINEPATH as Windows does on PATH.
export WINEPREFIX=$radice/build-windows/wineprefix WINEDEBUG=-all
export WINEPATH='Z:\usr\lib\gcc\x86_64-w64-mingw32\12-posix;Z:\usr\x86_64-w64-mingw32\lib'
corsa wine "$exe" >"$lavoro/atteso"
controlla "under wine, the CMake build's .exe through the typical run" "$(ultimo_titolo)" "$(cat "$lavoro/atteso")"
for standard in -std=gnu++98 ""; do
  "$mingw" $standard src/*.cpp -o "$lavoro/contatti.exe"
  corsa wine "$lavoro/contatti.exe" | cmp - "$lavoro/atteso" ||
    { echo "MinGW-w64 ${standard:-in its default}: not what the CMake build's .exe writes"; exit 1; }
  echo "MinGW-w64 with every file of src/, ${standard:-its default standard}: the same run under wine"
done

"$mingw" -std=c++98 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only src/*.cpp
echo "what Windows compiles: C++98, -pedantic-errors -Wall -Wextra, no warning"
