#!/usr/bin/env bash
# The exploit protections of a Linux build of the program, with its symbols,
# and of each copy a package ships, which must be the same program stripped:
#   .ci/protezioni-elf.sh build/contatti [bin/contatti from a package ...]
# For this machine's programs and those of each cross preset, with the
# binutils and C++ compiler of the build the first lies in (its cache names
# the cross prefix), which also tell whether a static PIE can be linked.
# Each check would fail without the protection it names.
source "$(dirname "$0")/comune.sh"
elf=$1
macchina=$(macchina_di "$elf")
strumenti=$(della_build "$elf" CONTATTI_TRIPLETTA)
if [ -n "$strumenti" ]; then
  strumenti+=-
elif [ "$macchina" != "$(macchina_di /proc/self/exe)" ]; then
  echo "$elf: a $macchina program, neither this machine's nor of a cross preset"; exit 1
fi
# A static PIE wherever the toolchain can link one (Debian 12's armhf and
# riscv64 C libraries have no start-up files for it): the program must be one.
prova=$(mktemp -d)
echo 'int main() { return 0; }' >"$prova/p.cpp"
if "${strumenti}g++" -fPIE -static-pie -o "$prova/p" "$prova/p.cpp" 2>/dev/null; then pie=yes; else pie=no; fi
rm -rf "$prova"
echo "a static PIE can be linked for $macchina here: $pie"

caricamento() {
  local testata segmenti dinamica
  testata=$(readelf -hW "$1")
  segmenti=$(readelf -lW "$1")
  dinamica=$(readelf -dW "$1")
  if [ $pie = yes ]; then
    controlla "position-independent (ASLR)" "Type: +DYN" "$testata"
    controlla "immediate binding (full RELRO)" "FLAGS.*BIND_NOW" "$dinamica"
  else
    controlla "a plain static program, at a fixed address" "Type: +EXEC" "$testata"
  fi
  nega "static, nothing to load" "NEEDED" "$dinamica"
  controlla "RELRO" "GNU_RELRO" "$segmenti"
  controlla "a non-executable stack" "GNU_STACK.* RW +0x" "$segmenti"
}
caricamento "$elf"
codice=$("${strumenti}objdump" -d --no-show-raw-insn "$elf")
main=$("${strumenti}objdump" -dr --no-show-raw-insn --disassemble=main "$elf")
note=$(readelf -nW "$elf")
case "$macchina" in
  "Advanced Micro Devices X86-64")
    controlla "a stack canary in main" "%fs:0x28" "$main"
    controlla "control-flow markers in our code (endbr64)" "endbr64" "$main"
    # as the notes say: the C library's objects lack the marking, so the
    # loader does not enforce it; a toolchain that gives it means the notes
    # must change
    nega "no IBT property for the loader, as doc/sviluppo.md says" "IBT" "$note"
    ;;
  AArch64)
    controlla "a stack canary in main" "<__stack_chk_fail(\+0x[0-9a-f]+)?>" "$main"
    controlla "branch protection in our code (bti c)" "bti[[:space:]]+c" "$main"
    controlla "return addresses signed in our code (paciasp)" "paciasp" "$main"
    nega "no BTI property for the loader, as doc/sviluppo.md says" "BTI" "$note"
    ;;
  *)
    # a call to it, at its entry or, as on POWER, just past it
    controlla "a stack canary in main" "<__stack_chk_fail(\+0x[0-9a-f]+)?>" "$main"
    ;;
esac
# an instruction that calls it, whatever the processor names it
controlla "fortified calls (FD_SET)" "^ *[0-9a-f]+:[[:space:]].*<__fdelt_chk(\+0x[0-9a-f]+)?>$" "$codice"
nega "no .comment section" "\.comment" "$(readelf -SW "$elf")"
shift
for spedito in "$@"; do
  echo "--- as shipped: $spedito"
  caricamento "$spedito"
  spoglio=$(mktemp)
  "${strumenti}strip" -o "$spoglio" "$elf"
  cmp "$spoglio" "$spedito"
  rm -f "$spoglio"
  echo "the program checked above, stripped"
done
