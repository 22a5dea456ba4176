#!/usr/bin/env bash
# The program built as students build it, with no CMake, by the compiler
# lines of the Italian guide (LEGGIMI.md) and as an IDE does, every file of
# src/ at once. On Linux, the guide's g++ line gives a program that writes
# for the typical run (tests/corsa.txt, over a pipe) what the CMake build
# writes; its Windows line, with MinGW-w64 for g++, and MinGW-w64 with every
# file of src/, in gnu++98 (Dev-C++'s default) and in its own default
# standard, each give an .exe that writes under wine what the CMake build's
# .exe writes; and what Windows compiles is C++98 without a warning, the
# exercises' solutions too, which g++ also takes in C++11 to C++20:
#   .ci/come_gli_studenti.sh build/contatti build-mingw/contatti.exe
# Needs g++, MinGW-w64 (g++-mingw-w64-x86-64-posix), wine and the windows
# preset's wine prefix (build-windows/wineprefix).
source "$(dirname "$0")/comune.sh"
costruito=$(realpath "$1")
exe=$(realpath "$2")
mingw=x86_64-w64-mingw32-g++-posix
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
# in a copy of the sources, where the guide's lines leave what they make
mkdir "$lavoro/sorgenti"
copia_dei_sorgenti "$lavoro/sorgenti"
cd "$lavoro/sorgenti"
# No terminal for them (setsid): the pause does not wait.
corsa() { setsid -w "$@" <"$radice/tests/corsa.txt" 2>/dev/null; }

documentato '^g\+\+ .*src/\*\.cpp -o contatti$'
cmp <(corsa "$costruito") <(corsa ./contatti)
echo "the guide's g++ line: the typical run as the CMake build writes it"

export WINEPREFIX=$radice/build-windows/wineprefix WINEDEBUG=-all
corsa wine "$exe" >"$lavoro/atteso"
controlla "under wine, the CMake build's .exe through the typical run" "$(ultimo_titolo)" "$(cat "$lavoro/atteso")"

# the guide's Windows line (a bat block), MinGW-w64 for its g++ and its
# paths written with /, as bash takes them
windows=$(awk '/^```bat$/ {dentro = 1; next} /^```/ {dentro = 0} dentro && /^g\+\+ /' "$radice/LEGGIMI.md")
[ -n "$windows" ] && [ "$(wc -l <<<"$windows")" = 1 ] ||
  { echo "LEGGIMI.md: not one g++ line for Windows: '$windows'"; exit 1; }
riga=${windows/#g++/$mingw}
riga=${riga//\\//}
echo "\$ $riga"
bash -c "set -e; $riga"
corsa wine ./contatti.exe | cmp - "$lavoro/atteso"
echo "the guide's Windows line: the same run under wine, with nothing beside it"

# Built as an IDE builds it, the .exe loads MinGW-w64's own DLLs, which
# wine finds on WINEPATH as Windows does on PATH.
export WINEPATH='Z:\usr\lib\gcc\x86_64-w64-mingw32\12-posix;Z:\usr\x86_64-w64-mingw32\lib'
for standard in -std=gnu++98 ""; do
  "$mingw" $standard src/*.cpp -o "$lavoro/ide.exe"
  corsa wine "$lavoro/ide.exe" | cmp - "$lavoro/atteso" ||
    { echo "MinGW-w64 ${standard:-in its default}: not what the CMake build's .exe writes"; exit 1; }
  echo "MinGW-w64 with every file of src/, ${standard:-its default standard}: the same run under wine"
done

"$mingw" -std=c++98 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only src/*.cpp
echo "what Windows compiles: C++98, -pedantic-errors -Wall -Wextra, no warning"

# each solution of the exercises, a contatti.cpp of its own beside the same
# console files: C++98 as Dev-C++ compiles for Windows, C++11 to C++20 here
for soluzione in esercizi/*.cpp; do
  "$mingw" -std=c++98 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only -I src "$soluzione"
  for standard in c++11 c++14 c++17 c++20; do
    g++ -std=$standard -pedantic-errors -Wall -Wextra -Werror -fsyntax-only -I src "$soluzione"
  done
  echo "$soluzione: C++98 with MinGW-w64, C++11 to C++20 with g++, no warning"
done
