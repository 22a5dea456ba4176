#!/usr/bin/env bash
# The exploit protections of a Linux build of the program, with its symbols,
# and of each copy a package ships, which must be the same program stripped:
#   .ci/protezioni-elf.sh build/contatti [bin/contatti from a package ...]
# Each check would fail without the protection it names.
source "$(dirname "$0")/comune.sh"
caricamento() {
  local testata segmenti dinamica
  testata=$(readelf -hW "$1")
  segmenti=$(readelf -lW "$1")
  dinamica=$(readelf -dW "$1")
  controlla "position-independent (ASLR)" "Type: +DYN" "$testata"
  nega "static, nothing to load" "NEEDED" "$dinamica"
  controlla "RELRO" "GNU_RELRO" "$segmenti"
  controlla "immediate binding (full RELRO)" "FLAGS.*BIND_NOW" "$dinamica"
  controlla "a non-executable stack" "GNU_STACK.* RW +0x" "$segmenti"
}
elf=$1
caricamento "$elf"
codice=$(objdump -d --no-show-raw-insn "$elf")
main=$(objdump -d --no-show-raw-insn --disassemble=main "$elf")
note=$(readelf -nW "$elf")
controlla "a stack canary in main" "%fs:0x28" "$main"
controlla "fortified calls (FD_SET)" "call.*<__fdelt_chk>" "$codice"
controlla "control-flow markers in our code (endbr64)" "endbr64" "$main"
# as the notes say: the C library's objects lack the marking, so the loader
# does not enforce it; a toolchain that gives it means the notes must change
nega "no IBT property for the loader, as doc/sviluppo.md says" "IBT" "$note"
nega "no .comment section" "\.comment" "$(readelf -SW "$elf")"
shift
for spedito in "$@"; do
  echo "--- as shipped: $spedito"
  caricamento "$spedito"
  spoglio=$(mktemp)
  strip -o "$spoglio" "$elf"
  cmp "$spoglio" "$spedito"
  rm -f "$spoglio"
  echo "the program checked above, stripped"
done
