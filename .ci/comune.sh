# Sourced by CI's scripts: strict mode, the project's root, and the helpers
# every check uses.
set -euo pipefail
radice=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
versione=$(sed -n '1s/^contatti (\([^)]*\)).*/\1/p' "$radice/pacchetti/changelog")

# Says what is shown, or that it is missing and stops. The text is read
# whole first: with pipefail, grep -q quitting early could kill its reader.
controlla() { if grep -Eq -- "$2" <<<"$3"; then echo "$1"; else echo "MISSING: $1"; exit 1; fi; }
nega() { if grep -Eq -- "$2" <<<"$3"; then echo "WRONG: $1"; exit 1; else echo "$1"; fi; }

# A copy of the sources, as git or the working tree holds them, without builds.
copia_dei_sorgenti() {
  (cd "$radice" && tar --exclude="./build*" --exclude=./.git -cf - .) | tar -xf - -C "$1"
}

# The rows of .ci/processori, each as its fields: preset tripletta emulatore macchina.
processori() { sed -e '/^#/d' -e '/^preset /d' -e '/^ *$/d' "$radice/.ci/processori"; }

# The field `$2` of the row for a program's machine (readelf's name, as
# `$1`'s), or nothing for this machine's own.
per_la_macchina() {
  local macchina preset tripletta emulatore di
  macchina=$(readelf -hW "$1" | sed -n 's/^ *Machine: *//p')
  while read -r preset tripletta emulatore di; do
    if [ "$di" = "$macchina" ]; then
      case $2 in
        tripletta) echo "$tripletta" ;;
        emulatore) echo "$emulatore" ;;
      esac
    fi
  done < <(processori)
}

# What runs a program here: qemu-user for another processor, nothing for
# this machine's own.
emulatore_per() { per_la_macchina "$1" emulatore; }

senza_righe_vuote_in_fondo() { sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'; }
