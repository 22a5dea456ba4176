#!/usr/bin/env bash
# The exploit protections of the Windows program as built (with its symbols)
# and, if given, of the one a package ships, which must be the same program
# stripped, with no time stamp:
#   .ci/protezioni-exe.sh build-mingw/contatti.exe [contatti.exe from the .zip]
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
