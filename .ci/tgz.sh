#!/usr/bin/env bash
# The .tar.gz as a person gets it: unpacked alone, its files and their
# owners, the lesson's sources beside the docs, the program the one checked
# (the build stripped, which the suite ran through) and a short dialogue
# with it, the manual page read:
#   .ci/tgz.sh build/contatti-<versione>-linux-x86_64.tar.gz build/contatti
# Needs man (man-db), setsid, and what .ci/protezioni-elf.sh needs; for
# another processor's package, its qemu-user too.
source "$(dirname "$0")/comune.sh"
tgz=$(realpath "$1")
costruito=$(realpath "$2")
nome=$(basename "$tgz" .tar.gz)
vuota=$(mktemp -d)
trap 'rm -rf "$vuota"' EXIT
tar -xzf "$tgz" -C "$vuota"
diff <(cd "$vuota" && find . -type f | sort) <(sort <<FILE
./$nome/bin/contatti
./$nome/share/doc/contatti/ESERCIZI.md
./$nome/share/doc/contatti/LEGGIMI.md
./$nome/share/doc/contatti/LICENSE
./$nome/share/doc/contatti/README.md
./$nome/share/doc/contatti/copyright
$(lezione "./$nome/share/doc/contatti/examples")
./$nome/share/man/man1/contatti.1
./$nome/share/man/it/man1/contatti.1
FILE
)
diff -r "$vuota/$nome/share/doc/contatti/examples" "$radice/src"
echo "the lesson's files as src/ holds them"
proprietari=$(tar -tvzf "$tgz" | awk '{print $2}' | sort -u)
[ "$proprietari" = "root/root" ] || { echo "owners: $proprietari, not root/root"; exit 1; }
numerici=$(tar --numeric-owner -tvzf "$tgz" | awk '{print $2}' | sort -u)
[ "$numerici" = "0/0" ] || { echo "owners: $numerici, not 0/0"; exit 1; }
echo "every file root's"
dentro="$vuota/$nome"
"$radice/.ci/protezioni-elf.sh" "$costruito" "$dentro/bin/contatti"
dialogo_breve "$dentro/bin/contatti" "$costruito"
# each manual page read as man reads it, with its sections and the guide
pagine=("man1/contatti.1|NAME|SYNOPSIS|DESCRIPTION|EXIT STATUS|SEE ALSO"
  "it/man1/contatti.1|NOME|SINTASSI|DESCRIZIONE|STATO D'USCITA|VEDERE ANCHE")
for pagina in "${pagine[@]}"; do
  IFS='|' read -r -a parti <<<"$pagina"
  LC_ALL=C.UTF-8 man --warnings -l "$dentro/share/man/${parti[0]}" >"$vuota/man.txt" 2>"$vuota/man.err"
  if [ -s "$vuota/man.err" ]; then cat "$vuota/man.err"; exit 1; fi
  for sezione in "${parti[@]:1}" "contatti $versione"; do
    grep -q "^$sezione" "$vuota/man.txt" || { echo "${parti[0]} lacks $sezione"; exit 1; }
  done
  controlla "${parti[0]} names the guide where the packages put it" \
    "LEGGIMI\.md, in /usr/share/doc/contatti .* share/doc/contatti" "$(tr -s ' \n' '  ' <"$vuota/man.txt")"
done
echo "the .tar.gz as a person gets it"
