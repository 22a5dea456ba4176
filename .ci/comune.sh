# Sourced by CI's scripts: strict mode, the project's root, and the helpers
# every check uses.
set -euo pipefail
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The packages' version, as the changelog's top entry gives it to the build
# (cmake/rilascio.cmake); read once cmake is here.
leggi_versione() { versione=$(cmake -P "$radice/cmake/rilascio.cmake"); }
if command -v cmake >/dev/null; then leggi_versione; fi

# Says what is shown, or that it is missing and stops. The text is read
# whole first: with pipefail, grep -q quitting early could kill its reader.
controlla() { if grep -Eq -- "$2" <<<"$3"; then echo "$1"; else echo "MISSING: $1"; exit 1; fi; }
nega() { if grep -Eq -- "$2" <<<"$3"; then echo "WRONG: $1"; exit 1; else echo "$1"; fi; }

# A copy of the sources, as git or the working tree holds them, without builds.
copia_dei_sorgenti() {
  (cd "$radice" && tar --exclude="./build*" --exclude=./.git -cf - .) | tar -xf - -C "$1"
}

# The other processors, one line each: preset tripletta emulatore. CMake
# reads the presets, whatever their `inherits`: each configure preset built
# with cmake/linux-incrociata.cmake is one, with its cross compiler's prefix
# (CONTATTI_TRIPLETTA) and its emulator (CMAKE_CROSSCOMPILING_EMULATOR).
# Stops, saying why, on one without either, and on one not named as Debian
# names its architecture (CONTATTI_ARCHITETTURA, or dpkg-architecture's
# for the prefix, from dpkg-dev).
processori() {
  local elenco preset variabili tripletta emulatore debian
  elenco=$(cd "$radice" && cmake --list-presets=configure) || exit 1
  for preset in $(sed -n 's/^  "\([^"]*\)".*/\1/p' <<<"$elenco"); do
    variabili=$(cd "$radice" && cmake --preset "$preset" -N) || exit 1
    grep -q '^  CMAKE_TOOLCHAIN_FILE.*/cmake/linux-incrociata\.cmake"$' <<<"$variabili" || continue
    tripletta=$(sed -n 's/^  CONTATTI_TRIPLETTA="\(.*\)"$/\1/p' <<<"$variabili")
    emulatore=$(sed -n 's/^  CMAKE_CROSSCOMPILING_EMULATOR="\(qemu-.*\)"$/\1/p' <<<"$variabili")
    if [ -z "$tripletta" ] || [ -z "$emulatore" ]; then
      echo "CMakePresets.json: the cross preset $preset needs its CONTATTI_TRIPLETTA ('$tripletta') and its qemu-user emulator as CMAKE_CROSSCOMPILING_EMULATOR ('$emulatore')" >&2
      exit 1
    fi
    # Debian's name for what it builds: the preset's own, or its toolchain's
    debian=$(sed -n 's/^  CONTATTI_ARCHITETTURA="\(.*\)"$/\1/p' <<<"$variabili")
    [ -n "$debian" ] || debian=$(dpkg-architecture -t"$tripletta" -qDEB_HOST_ARCH 2>/dev/null) || exit 1
    if [ "$debian" != "$preset" ]; then
      echo "CMakePresets.json: the cross preset $preset builds for $tripletta, which Debian calls '$debian': name the preset, its build preset and its test preset so, as the packages and the README are named" >&2
      exit 1
    fi
    echo "$preset $tripletta $emulatore"
  done
}

# The lesson's files, every file of src/, as a package holds them in `$1`:
# one path a line.
lezione() { (cd "$radice/src" && find . -type f | sed "s|^\.|$1|" | sort); }

# readelf's name for the machine of an ELF file.
macchina_di() { readelf -hW "$1" | sed -n 's/^ *Machine: *//p'; }

# The value of `$2` in the cache of the build a program `$1` lies in (its
# folder or the one above), or nothing.
della_build() {
  local cartella cache
  cartella=$(dirname "$(realpath "$1")")
  for cache in "$cartella/CMakeCache.txt" "$cartella/../CMakeCache.txt"; do
    if [ -f "$cache" ]; then
      sed -n "s/^$2:[A-Z]*=//p" "$cache"
      return
    fi
  done
}

# What runs a build's program here: its emulator, nothing for this
# machine's own.
emulatore_per() { della_build "$1" CMAKE_CROSSCOMPILING_EMULATOR; }

# A short dialogue with a copy of the program that a package ships: the
# typical run of tests/corsa.txt, with no terminal, must end well and write
# what the build the suite checked writes. For a copy proven to be that
# build's bytes, which the suite has run through.
dialogo_breve() {
  local copia=$1 costruito=$2 emulatore atteso visto
  emulatore=$(emulatore_per "$costruito")
  atteso=$(setsid -w $emulatore "$costruito" <"$radice/tests/corsa.txt")
  visto=$(setsid -w $emulatore "$copia" <"$radice/tests/corsa.txt")
  [ "$visto" = "$atteso" ] || { echo "$copia does not write what $costruito writes"; exit 1; }
  controlla "$copia: the typical run through to its last contact" "$(ultimo_titolo)" "$visto"
}

# The program's texts: testo NAME, ultimo_titolo.
testi=$radice/tests/testi.txt
source "$radice/tests/testi.sh"

# The commands of the docs' sh blocks, one a line, as written but for a
# comment after them, which says where they leave what they make, in the
# doc's own language.
comandi_documentati() {
  awk '/^```sh$/ {dentro = 1; next} /^```/ {dentro = 0} dentro && NF' \
    "$radice/README.md" "$radice/LEGGIMI.md" "$radice/doc/sviluppo.md" | sed 's/ *# .*//' | sort -u
}
# Runs the command of those blocks that matches `$1` (one, or the same line
# in both docs), with `$2` in it made `$3` when given (a processor's name,
# for each processor), and notes it in $documentati_fatti.
documentato() {
  local righe riga
  righe=$(comandi_documentati | grep -E -- "$1" || true)
  [ "$(wc -l <<<"$righe")" = 1 ] && [ -n "$righe" ] || { echo "no one command of the docs matches '$1': '$righe'"; exit 1; }
  riga=$righe
  if [ $# -gt 1 ]; then riga=${riga//$2/$3}; fi
  echo "\$ $riga"
  [ -z "${documentati_fatti:-}" ] || echo "$riga" >>"$documentati_fatti"
  bash -c "set -e; $riga"
}

senza_righe_vuote_in_fondo() { sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
