#!/usr/bin/env bash
# What a whole scripted run costs (the typical run of tests/corsa.txt, six
# contacts typed in full): instructions (callgrind) and peak resident memory
# (GNU time), for the release build of contatti and, beside it, for the same
# dialogue in plain C stdio. Both must first write the same bytes, through
# a pipe and at a terminal.
#   bench/misura.sh                  that comparison, then the figures
#   bench/misura.sh --solo-confronto the comparison alone (CI runs it)
set -euo pipefail
cd "$(dirname "$0")/.."
solo_confronto=no
case ${1:-} in
  --solo-confronto) solo_confronto=yes ;;
  "") ;;
  *) echo "usage: bench/misura.sh [--solo-confronto]" >&2; exit 2 ;;
esac

# what it runs, each with the Debian package that brings it
attrezzi=(cmake:cmake cc:gcc setsid:util-linux)
if [ $solo_confronto = no ]; then attrezzi+=(valgrind:valgrind /usr/bin/time:time); fi
mancano=()
for attrezzo in "${attrezzi[@]}"; do
  command -v "${attrezzo%%:*}" >/dev/null 2>&1 || mancano+=("${attrezzo%%:*} (Debian: ${attrezzo##*:})")
done
if [ ${#mancano[@]} -gt 0 ]; then
  echo "bench/misura.sh needs what is not here:" >&2
  printf '  %s\n' "${mancano[@]}" >&2
  exit 1
fi

dir=build-bench
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dir" >/dev/null
cc -O2 -o "$dir/contatti_c" bench/contatti.c

input=tests/corsa.txt

# Each run through a pipe without a controlling terminal (setsid), so its
# pause never waits for a key: the figures are the same wherever the script
# is started.

# Two different dialogues are not worth comparing: both must send the same
# bytes for the same input. $1 says where, $2 is the file's name in $dir.
stessi_byte() {
  if ! cmp "$dir/$2-contatti.txt" "$dir/$2-c.txt"; then
    echo "$1, bench/contatti.c does not send what contatti sends; first differing lines" \
      "(cat -A: ^I a tab, \$ a line end), contatti's then the C version's:" >&2
    diff <(cat -A "$dir/$2-contatti.txt") <(cat -A "$dir/$2-c.txt") | head -n 12 >&2 || true
    exit 1
  fi
  echo "$1, bench/contatti.c sends what contatti sends, byte for byte"
}
setsid -w "$dir/contatti" <"$input" >"$dir/uscita-contatti.txt"
setsid -w "$dir/contatti_c" <"$input" >"$dir/uscita-c.txt"
stessi_byte "through a pipe" uscita

# And at a terminal, where they clear it and pause, the key pressed at the
# prompt the tests' file of texts names.
testi=tests/testi.txt
source tests/testi.sh
invito=$(testo pausa)
cc -O2 -o "$dir/al_terminale" bench/al_terminale.c -lutil
"$dir/al_terminale" "$dir/contatti" "$input" "$invito" >"$dir/terminale-contatti.txt"
"$dir/al_terminale" "$dir/contatti_c" "$input" "$invito" >"$dir/terminale-c.txt"
stessi_byte "at a terminal" terminale
if [ $solo_confronto = yes ]; then exit 0; fi

istruzioni() {
  setsid -w valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" <"$input" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
memoria_kib() {
  setsid -w /usr/bin/time -v "$1" <"$input" 2>&1 >/dev/null |
    sed -n 's/.*Maximum resident set size (kbytes): \([0-9]*\).*/\1/p'
}

ci=$(istruzioni "$dir/contatti")
cm=$(memoria_kib "$dir/contatti")
ri=$(istruzioni "$dir/contatti_c")
rm=$(memoria_kib "$dir/contatti_c")

printf '%-22s %14s %16s\n' "" "instructions" "peak memory KiB"
printf '%-22s %14s %16s\n' "contatti (release)" "$ci" "$cm"
printf '%-22s %14s %16s\n' "C stdio version" "$ri" "$rm"
verdetto() { if [ "$1" -le "$2" ]; then echo "at or below the C version"; else echo "ABOVE the C version"; fi; }
echo "instructions: $(verdetto "$ci" "$ri"); peak memory: $(verdetto "$cm" "$rm")"
