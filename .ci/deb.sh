#!/usr/bin/env bash
# The .deb as a person gets it: its fields, Built-Using naming what is
# linked in, the copyright file word for word, the lesson's sources among
# its examples, lintian, the program the one checked (the build stripped,
# which the suite ran through), installed, a short dialogue with it, and
# removed, leaving nothing:
#   .ci/deb.sh build/contatti_<versione>_amd64.deb build/contatti
# A package for another architecture is installed with that architecture
# added to dpkg for the while, and its program run under qemu-user. Needs
# root, dpkg, lintian, CMake (the version, from the changelog), and the
# build's C++ compiler (its cache names a cross one's prefix), which it
# asks what it links; whatever happens, the package and the architecture
# are taken away again.
source "$(dirname "$0")/comune.sh"
deb=$(realpath "$1")
costruito=$(realpath "$2")
tripletta=$(della_build "$costruito" CONTATTI_TRIPLETTA)
compilatore=${tripletta:+$tripletta-}g++
info=$(dpkg-deb --info "$deb")
echo "$info"
grep -q "^ Package: contatti$" <<<"$info"
grep -q "^ Version: $versione$" <<<"$info"
grep -q "^ Description: ..*" <<<"$info"
if grep -q "Depends:" <<<"$info"; then echo "a static program depends on nothing"; exit 1; fi

# Built-Using as a person reads it: each source package at the version built
# from, and among them those of the static C and C++ libraries the compiler
# links (the package installed for the compiler's own architecture)
di() { dpkg-query -S "$(realpath "$("$compilatore" -print-file-name="$1")")" | sed 's/: .*//; s/, .*//'; }
installate=$(dpkg-query -W -f='${source:Package} (= ${source:Version})\n' | sort -u)
campo=$(dpkg-deb --field "$deb" Built-Using)
while read -r voce; do
  grep -qxF "$voce" <<<"$installate" || { echo "Built-Using: '$voce' built nothing installed here"; exit 1; }
done < <(tr ',' '\n' <<<"$campo" | sed 's/^ *//')
for libreria in libc.a libstdc++.a; do
  sorgente=$(dpkg-query -W -f='${source:Package} (= ${source:Version})' "$(di $libreria)")
  controlla "Built-Using names $sorgente, whose $libreria is linked in" "(^|, )${sorgente//[+.()]/.}(,|$)" "$campo"
done

echo "--- the copyright file"
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/contatti/copyright)
[ "$(head -1 <<<"$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]
controlla "the program as a whole under every licence" \
  "^License: Expat and GNU-C-Library and GPL-3\+ with GCC-exception-3.1 exception$" "$copyright"
# A licence paragraph as the text it holds: its continuation lines unindented.
paragrafo() {
  awk -v campo="License: $1" '$0 == campo {dentro = 1; next}
    dentro && /^ / {sub(/^ /, ""); if ($0 == ".") $0 = ""; print; stampato = 1; next}
    stampato {exit}
    {dentro = 0}' <<<"$copyright"
}
paragrafo Expat | cmp - "$radice/LICENSE"
# one licence paragraph for each name
ripetuti=$(awk '/^License: / {nome = $0; getline; if ($0 ~ /^ /) print nome}' <<<"$copyright" | sort | uniq -d)
[ -z "$ripetuti" ] || { echo "licence paragraphs repeated: $ripetuti"; exit 1; }
for coppia in "GNU-C-Library:$(di libc.a)" "GPL-3+ with GCC-exception-3.1 exception:$(di libstdc++.a)"; do
  licenza=${coppia%%:*}
  pacchetto=${coppia#*:}
  pacchetto=${pacchetto%%:*} # without its architecture
  # the format writes a line of blanks as an empty one
  paragrafo "$licenza" | senza_righe_vuote_in_fondo |
    cmp - <(sed 's/^[[:space:]]*$//' "/usr/share/doc/$pacchetto/copyright" | senza_righe_vuote_in_fondo)
  echo "word for word: $licenza, from $pacchetto"
done

dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $6}' | diff - <(sort <<FILE
./usr/bin/contatti
./usr/share/doc/contatti/ESERCIZI.md
./usr/share/doc/contatti/LEGGIMI.md
./usr/share/doc/contatti/README.md
./usr/share/doc/contatti/changelog.gz
./usr/share/doc/contatti/copyright
$(lezione ./usr/share/doc/contatti/examples)
./usr/share/lintian/overrides/contatti
./usr/share/man/it/man1/contatti.1.gz
./usr/share/man/man1/contatti.1.gz
FILE
)
esempi=$(mktemp -d)
dpkg-deb --fsys-tarfile "$deb" | tar -xf - -C "$esempi" ./usr/share/doc/contatti/examples
diff -r "$esempi/usr/share/doc/contatti/examples" "$radice/src"
rm -rf "$esempi"
echo "the lesson's files in Debian's place for examples, as src/ holds them"
lintian --fail-on error,warning,info,pedantic -I --pedantic "$deb"
echo "lintian -I --pedantic: nothing but the overrides"

vuota=$(mktemp -d)
dpkg-deb --fsys-tarfile "$deb" | tar -xf - -C "$vuota" ./usr/bin/contatti
"$radice/.ci/protezioni-elf.sh" "$costruito" "$vuota/usr/bin/contatti"
rm -rf "$vuota"

architettura=$(dpkg-deb --field "$deb" Architecture)
aggiunta=no
installato=no
# the machine as it was, also when a check below fails
rimetti() {
  if [ $installato = yes ]; then dpkg -r contatti >/dev/null || true; installato=no; fi
  if [ $aggiunta = yes ]; then dpkg --remove-architecture "$architettura" || true; aggiunta=no; fi
}
trap rimetti EXIT
stranieri=$(dpkg --print-foreign-architectures)
if [ "$architettura" != "$(dpkg --print-architecture)" ] && ! grep -qx "$architettura" <<<"$stranieri"; then
  dpkg --add-architecture "$architettura"
  aggiunta=yes
fi
if [ "$(dpkg-query -W -f='${db:Status-Status}' contatti 2>/dev/null)" = installed ]; then echo "contatti is installed already: not this check's to remove"; exit 1; fi
installato=yes
dpkg -i "$deb"
[ "$(command -v contatti)" = /usr/bin/contatti ]
dialogo_breve /usr/bin/contatti "$costruito"
# the Italian manual page where man finds it for an Italian reader
italiano=$(LC_ALL=C.UTF-8 man -L it contatti 2>&1)
controlla "man -L it contatti: the Italian page" "^DESCRIZIONE" "$italiano"
dpkg -r contatti
installato=no
rimetti
for f in $(dpkg-deb --contents "$deb" | awk '{print substr($6, 2)}'); do
  case $f in
    / | /usr/ | /usr/bin/ | /usr/share/ | /usr/share/doc/ | /usr/share/man/ | /usr/share/man/man1/ | \
      /usr/share/man/it/ | /usr/share/man/it/man1/ | \
      /usr/share/lintian/ | /usr/share/lintian/overrides/) ;; # shared with other packages
    *) if [ -e "$f" ]; then echo "left behind: $f"; exit 1; fi ;;
  esac
done
stato=$(dpkg -s contatti 2>/dev/null || true)
if grep -q "^Status: install" <<<"$stato"; then echo "still installed"; exit 1; fi
echo "the .deb as a person gets it"
