#!/usr/bin/env bash
# The .zip as a person gets it: its files, their texts in CR LF, the guide
# and the exercises as plain text, the lesson's sources in sorgenti/, no entry naming its maker's user, the notices word for
# word, the .exe the one checked, and the .exe unpacked alone and its
# launcher, each at a console under wine:
#   .ci/zip.sh build-mingw/contatti-<versione>-windows-x86_64.zip build-mingw/contatti.exe
# Needs the windows preset built (its console test runs the .exe), wine,
# unzip and MinGW-w64's binutils.
source "$(dirname "$0")/comune.sh"
zip=$(realpath "$1")
costruito=$(realpath "$2")
nome=$(basename "$zip" .zip)
# one folder named as the .zip; what it holds, the console test below says
cartelle=$(unzip -Z1 "$zip" | cut -d/ -f1 | sort -u)
[ "$cartelle" = "$nome" ] || { echo "the .zip unpacks into '$cartelle', not $nome"; exit 1; }
# a Unix UID/GID extra field, if any, says root's (0 and 0, four bytes
# each) whoever made the .zip
campi=$(zipinfo -v "$zip" | grep -A1 "ID 0x7875" | grep -v -e "ID 0x7875" -e "^--" | sort -u)
if [ -n "$campi" ] && [ "$campi" != "    01 04 00 00 00 00 04 00 00 00 00." ]; then
  echo "entries name their maker's user and group: $campi"; exit 1
fi
echo "no entry names its maker"
lavoro=$(mktemp -d)
trap 'rm -rf "$lavoro"' EXIT
for testo in LEGGIMI ESERCIZI LICENSE NOTICE; do
  unzip -p "$zip" "*/$testo.txt" >"$lavoro/testo.txt"
  if [ "$(grep -c $'\r$' "$lavoro/testo.txt")" != "$(wc -l <"$lavoro/testo.txt")" ]; then
    echo "$testo in the .zip: a line end without CR"; exit 1
  fi
  if [ "$testo" = LICENSE ]; then tr -d '\r' <"$lavoro/testo.txt" | cmp - "$radice/$testo"; fi
done
# the guide and the exercises as plain text, UTF-8 with its byte-order
# mark: none of Markdown's marks, and every line of it but the code blocks'
# fences, the headings' underlines beside it
for guida in LEGGIMI ESERCIZI; do
  inizio=$(unzip -p "$zip" "*/$guida.txt" | head -c 3 | od -An -tx1 | tr -d ' ')
  [ "$inizio" = efbbbf ] || { echo "$guida.txt starts with $inizio, not the byte-order mark ef bb bf"; exit 1; }
  unzip -p "$zip" "*/$guida.txt" | tail -c +4 | tr -d '\r' >"$lavoro/guida.txt"
  nega "$guida.txt in the .zip, UTF-8 with its mark, without Markdown's marks" '\]\(|`|\*\*|^#' "$(cat "$lavoro/guida.txt")"
  righe=$(($(wc -l <"$radice/$guida.md") - $(grep -c '^```' "$radice/$guida.md") + $(grep -c '^### ' "$radice/$guida.md")))
  [ "$(wc -l <"$lavoro/guida.txt")" = "$righe" ] || { echo "$guida.txt in the .zip: not $righe lines"; exit 1; }
  echo "$guida.txt in the .zip: its $righe lines"
done
# the notice holds those of the MinGW-w64 run time (winpthreads too) and of
# GCC's libraries, word for word
tr -d '\r' <"$lavoro/testo.txt" >"$lavoro/avviso.txt"
for pacchetto in mingw-w64-x86-64-dev g++-mingw-w64-x86-64-posix; do
  awk -v p="(Debian: " -v q="$pacchetto" '/^==== .* ====$/ {dentro = index($0, p) && index($0, q); next}
    dentro' "$lavoro/avviso.txt" | sed 1d | senza_righe_vuote_in_fondo |
    cmp - <(senza_righe_vuote_in_fondo <"/usr/share/doc/$pacchetto/copyright")
  echo "word for word: the notice from $pacchetto"
done
# the lesson's sources and its Code::Blocks project, byte for byte
unzip -q "$zip" "*/sorgenti/*" -d "$lavoro/lezione"
diff -r "$lavoro/lezione/$nome/sorgenti" "$radice/src"
echo "sorgenti/: every file of src/, as it is"
unzip -p "$zip" "*/contatti.exe" >"$lavoro/contatti.exe"
"$radice/.ci/protezioni-exe.sh" "$costruito" "$lavoro/contatti.exe"
(cd "$radice" && CONTATTI_TEST_ZIP="$zip" ctest --preset windows -R 'Console|Lanciatore')
echo "the .zip as a person gets it"
