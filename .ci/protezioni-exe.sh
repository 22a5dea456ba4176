#!/usr/bin/env bash
# The exploit protections of the Windows program as built (with its symbols)
# and, if given, of the one a package ships, which must be the same program
# stripped, with no time stamp; and the DLLs it loads, which must be those
# doc/sviluppo.md names:
#   .ci/protezioni-exe.sh build-mingw/contatti.exe [contatti.exe from the .zip]
# Needs MinGW-w64's binutils (x86_64-w64-mingw32-objdump and -strip).
source "$(dirname "$0")/comune.sh"
intestazioni() {
  local testo
  testo=$(TZ=UTC0 x86_64-w64-mingw32-objdump -p "$1")
  controlla "ASLR" "^[[:space:]]+DYNAMIC_BASE" "$testo"
  controlla "high-entropy ASLR" "^[[:space:]]+HIGH_ENTROPY_VA" "$testo"
  controlla "DEP" "^[[:space:]]+NX_COMPAT" "$testo"
  controlla "no time stamp" "Time/Date[[:space:]]+Thu Jan  1 00:00:00 1970" "$testo"
}
intestazioni "$1"
# the notes' sentence "an .exe that loads only DLLs of Windows' own: A, B and C"
frase=$(tr '\n' ' ' <"$radice/doc/sviluppo.md" | grep -o "an \.exe that loads only DLLs[^(;]*" || true)
[ -n "$frase" ] || { echo "doc/sviluppo.md has no sentence 'an .exe that loads only DLLs ...: A, B and C'"; exit 1; }
dette=$(grep -oE '[A-Za-z0-9_]+\.dll' <<<"$frase" | sort -f | paste -sd' ' || true)
caricate=$(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/.*DLL Name: //p' | tr -d '\r' | sort -uf | paste -sd' ')
[ -n "$dette" ] && [ "$dette" = "$caricate" ] || {
  echo "the .exe loads '$caricate'; doc/sviluppo.md says '$dette'"; exit 1
}
echo "the DLLs it loads, as the notes name them: $caricate"
controlla "a stack canary in main" "__stack_chk_guard" \
  "$(x86_64-w64-mingw32-objdump -d --disassemble=main "$1")"
if [ $# -gt 1 ]; then
  echo "--- as shipped: $2"
  intestazioni "$2"
  spoglio=$(mktemp)
  SOURCE_DATE_EPOCH=0 x86_64-w64-mingw32-strip -o "$spoglio" "$1"
  cmp "$spoglio" "$2"
  rm -f "$spoglio"
  echo "the program checked above, stripped"
fi
