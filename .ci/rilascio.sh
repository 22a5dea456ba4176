#!/usr/bin/env bash
# The release written once: the version and the date of the changelog's top
# entry written nowhere else in git, where they would go stale at the next
# release. It looks for the version as a package's name (contatti-V,
# contatti_V), project()'s (VERSION V), a heading's ((V)) or prose's
# ("version V"), and for the entry's day in UTC as ISO writes it
# (1970-01-01), as the changelog does (1 Jan 1970, 01 Jan 1970) and as prose
# does (1 January 1970, January 1, 1970):
#   .ci/rilascio.sh
# Needs git and cmake.
source "$(dirname "$0")/comune.sh"
cd "$radice"
v=${versione%~dev} # the entry's own, for work after a release too
v=${v//./\\.}
fine='([^0-9.]|\.[^0-9]|\.?$)'
if git --no-pager grep -nE "contatti[-_]$v$fine|VERSION $v$fine|\($v\)|[Vv]ersion $v$fine" -- ':!pacchetti/changelog'; then
  echo "the version written out above: the changelog is the one place for it"; exit 1
fi
epoca=$(date -u -d "$(sed -n 's/^ -- .*>  //p' pacchetti/changelog | head -n 1)" +%s)
for forma in %F '%-d %b %Y' '%d %b %Y' '%-d %B %Y' '%B %-d, %Y'; do
  giorno=$(date -u -d "@$epoca" +"$forma")
  if git --no-pager grep -nF "$giorno" -- ':!pacchetti/changelog'; then
    echo "the release's day, $giorno, written out above: the changelog is the one place for it"; exit 1
  fi
done
echo "the version $versione and the day $(date -u -d "@$epoca" +%F) named by pacchetti/changelog alone"
