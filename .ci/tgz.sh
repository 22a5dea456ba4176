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
./$nome/share/doc/contatti/LEGGIMI.md
./$nome/share/doc/contatti/LICENSE
./$nome/share/doc/contatti/README.md
./$nome/share/doc/contatti/copyright
$(lezione "./$nome/share/doc/contatti/examples")
./$nome/share/man/man1/contatti.1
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
man --warnings -l "$dentro/share/man/man1/contatti.1" >"$vuota/man.txt" 2>"$vuota/man.err"
if [ -s "$vuota/man.err" ]; then cat "$vuota/man.err"; exit 1; fi
for sezione in NAME SYNOPSIS DESCRIPTION "EXIT STATUS" "contatti $versione"; do
  grep -q "^$sezione" "$vuota/man.txt" || { echo "the manual lacks $sezione"; exit 1; }
done
echo "the .tar.gz as a person gets it"
