#!/usr/bin/env bash
# The Code::Blocks project as a student opens it, from the .zip unpacked:
# Debian's Code::Blocks builds each of its targets in batch mode under Xvfb,
# with no warning, and each program it makes writes for the typical run
# (tests/corsa.txt, over a pipe) what the CMake build writes; then the
# project's own files and options (its Release target's), given to
# MinGW-w64 as Code::Blocks gives them, make an .exe that writes under wine,
# with no DLL beside it, what the CMake build's .exe writes:
#   .ci/codeblocks.sh build-mingw/contatti-<versione>-windows-x86_64.zip build/contatti build-mingw/contatti.exe
# Needs codeblocks, xvfb and xauth (xvfb-run), unzip, MinGW-w64, wine and the
# windows preset's wine prefix (build-windows/wineprefix).
source "$(dirname "$0")/comune.sh"
zip=$(realpath "$1")
costruito=$(realpath "$2")
exe=$(realpath "$3")
nome=$(basename "$zip" .zip)
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
unzip -q "$zip" -d "$lavoro"
cd "$lavoro/$nome"
progetto=sorgenti/contatti.cbp
# No terminal (setsid): the pause does not wait.
corsa() { setsid -w "$@" <"$radice/tests/corsa.txt" 2>/dev/null; }
corsa "$costruito" >"$lavoro/atteso"

# A home of its own, whose settings have the compiler chosen: on its first
# start Code::Blocks would otherwise ask, and wait for a click.
casa=$lavoro/casa
mkdir -p "$casa/.config/codeblocks"
cp "$radice/.ci/codeblocks.conf" "$casa/.config/codeblocks/default.conf"
obiettivi=$(sed -n 's/.*<Target title="\([^"]*\)".*/\1/p' "$progetto")
[ -n "$obiettivi" ] || { echo "$progetto: no build target"; exit 1; }
for obiettivo in $obiettivi; do
  esito=0
  env HOME="$casa" XDG_CONFIG_HOME="$casa/.config" XDG_DATA_HOME="$casa/.local/share" \
    timeout -k 10 120 xvfb-run -a codeblocks --no-splash-screen --build "$progetto" \
    --target="$obiettivo" >"$lavoro/registro" 2>&1 || esito=$?
  if [ $esito = 124 ] || [ $esito = 137 ]; then
    echo "Code::Blocks did not end its build of $obiettivo in 120 s: a dialog waiting for a click?"
    cat "$lavoro/registro"; exit 1
  fi
  programma=sorgenti/bin/$obiettivo/contatti
  if [ $esito != 0 ] || [ ! -x "$programma" ] || ! grep -q "^0 error(s), 0 warning(s)" "$lavoro/registro"; then
    echo "Code::Blocks' build of $obiettivo: status $esito, $programma $([ -x "$programma" ] || echo not) made"
    cat "$lavoro/registro"; exit 1
  fi
  corsa "./$programma" | cmp - "$lavoro/atteso" ||
    { echo "$programma, built by Code::Blocks: not what $costruito writes"; exit 1; }
  echo "Code::Blocks builds $obiettivo with no warning: the typical run as the CMake build writes it"
done

# The project as MinGW-w64 builds it on Windows: each unit compiled with the
# project's compiler options and the target's, then linked with the
# linker's.
parti() {
  awk -v voluto="${2:-}" -v parte="$1" '
    /<Target title="/ {obiettivo = $0; sub(/.*title="/, "", obiettivo); sub(/".*/, "", obiettivo)}
    /<\/Target>/ {obiettivo = ""}
    /<Compiler>/ {dove = "compilatore"} /<Linker>/ {dove = "linker"}
    /<\/Compiler>|<\/Linker>/ {dove = ""}
    /<Add option="/ && dove == parte && (obiettivo == "" || obiettivo == voluto) {
      o = $0; sub(/.*option="/, "", o); sub(/".*/, "", o); print o}
    parte == "unita" && /<Unit filename="[^"]*\.cpp"/ {
      u = $0; sub(/.*filename="/, "", u); sub(/".*/, "", u); print u}' "$progetto"
}
mingw=x86_64-w64-mingw32-g++-posix
export WINEPREFIX=$radice/build-windows/wineprefix WINEDEBUG=-all
corsa wine "$exe" >"$lavoro/atteso.exe"
controlla "under wine, the CMake build's .exe through the typical run" "$(ultimo_titolo)" "$(cat "$lavoro/atteso.exe")"
mkdir "$lavoro/mingw"
oggetti=()
file_cpp=$(parti unita)
[ -n "$file_cpp" ] || { echo "$progetto: no C++ file"; exit 1; }
for unita in $file_cpp; do
  "$mingw" $(parti compilatore Release) -c "sorgenti/$unita" -o "$lavoro/mingw/${unita%.cpp}.o"
  oggetti+=("$lavoro/mingw/${unita%.cpp}.o")
done
"$mingw" -o "$lavoro/mingw/contatti.exe" "${oggetti[@]}" $(parti linker Release)
# alone in a folder, as a student copies it out of the IDE's
corsa wine "$lavoro/mingw/contatti.exe" | cmp - "$lavoro/atteso.exe" ||
  { echo "$progetto built by MinGW-w64: not what $exe writes under wine"; exit 1; }
echo "$progetto built by MinGW-w64 (its Release target): the same run under wine, with no DLL beside it"
