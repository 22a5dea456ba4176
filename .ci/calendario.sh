#!/usr/bin/env bash
# The changelog's date read as GNU date reads it: each valid entry of the
# table below gives cmake/rilascio.cmake the time `date -d` gives (the
# files' dates) and its day in UTC (the manual page's). The entries are
# written by date itself, weekday and all:
#   .ci/calendario.sh
# Needs cmake and GNU date.
source "$(dirname "$0")/comune.sh"
cartella=$(mktemp -d)
trap 'rm -rf "$cartella"' EXIT

# A leap day, the last day of a month and of a year, offsets east and west,
# half and quarter hours, the farthest ones, days that the offset moves
# across midnight, a year past 2099: days before the first release, or
# long after, so that no release carries them (.ci/rilascio.sh).
date_valide=(
  "2024-02-29 12:00:00 +0000"
  "2023-02-28 23:59:59 +0000"
  "2025-04-30 00:00:00 +0000"
  "2025-12-31 23:59:59 +0000"
  "2025-06-15 09:30:00 +0100"
  "2025-06-15 22:30:00 -0500"
  "2025-06-15 01:15:00 +0530"
  "2024-03-01 00:30:00 +1245"
  "2024-02-28 18:00:00 -1200"
  "2100-03-01 00:00:00 +0000"
  "2100-02-28 23:00:00 -0100"
)
sbagliate=0
for data in "${date_valide[@]}"; do
  epoca=$(date -d "$data" +%s)
  # written as `date -R` would write it in the entry's own offset
  zona=${data##* }
  ore=$((10#${zona:1:2} * 3600 + 10#${zona:3:2} * 60))
  [ "${zona:0:1}" = + ] || ore=$((-ore))
  scritta="$(LC_ALL=C date -u -d "@$((epoca + ore))" '+%a, %d %b %Y %H:%M:%S') $zona"
  printf 'contatti (0.0.1) unstable; urgency=medium\n\n  * What changed.\n\n -- Name <address>  %s\n' \
    "$scritta" >"$cartella/changelog"
  atteso="$epoca $(date -u -d "@$epoca" +%F)"
  visto=$(cmake -DCHANGELOG="$cartella/changelog" -P "$radice/cmake/rilascio.cmake" 2>&1 || true)
  if [ "$visto" = "$atteso" ]; then
    echo "$scritta: $visto"
  else
    echo "WRONG: $scritta: expected '$atteso', read '$visto'"
    sbagliate=$((sbagliate + 1))
  fi
done
[ $sbagliate = 0 ] || exit 1
