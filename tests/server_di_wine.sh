#!/bin/sh
# One wine server for the whole Windows suite, so that none comes or goes
# between its cases (wine 8's ends about 2 s after its last client, and a
# client starting as it goes can lose it and leave quietly, status 0):
#   server_di_wine.sh avvia   a server of this prefix left by an earlier run
#                             (one ended by a signal) ended, the prefix made,
#                             then a server that does not end when idle,
#                             wine's start-up services in it
#   server_di_wine.sh ferma   that server ended, and its clients; none left
#                             is no failure
# WINEPREFIX names the prefix, the build folder's own, so a server found
# there is this suite's: wineserver never touches another prefix's. Needs
# wine, wineboot and wineserver. Each step names itself if it fails.
set -eu
# Runs a step, its output left out where `quieto` is its first word; stops,
# naming it, if it fails.
passo() {
  esito=0
  if [ "$1" = quieto ]; then
    shift
    "$@" </dev/null >/dev/null 2>&1 || esito=$?
  else
    "$@" || esito=$?
  fi
  if [ $esito != 0 ]; then
    echo "server_di_wine.sh $azione: '$*' failed, status $esito (WINEPREFIX=$WINEPREFIX)" >&2
    exit 1
  fi
}
azione=${1:-}
case $azione in
  avvia)
    # a persistent server left running would make wineboot -i hang
    if wineserver -k 2>/dev/null; then
      echo "ended the wine server an earlier run left in $WINEPREFIX"
      passo wineserver -w
    fi
    passo wineboot -i
    passo wineserver -w # until that server has ended: against a persistent
    # one wineboot -i would hang
    passo quieto wineserver -p
    # wine's start-up services start with its first program, here rather
    # than in a case; they outlive it, their output not held, or CTest would
    # wait for it
    passo quieto wine cmd /c exit
    ;;
  ferma)
    if wineserver -k 2>/dev/null; then
      echo "wine server ended"
    else
      echo "no wine server running in $WINEPREFIX: nothing to end"
    fi
    ;;
  *) echo "usage: server_di_wine.sh avvia|ferma" >&2; exit 2 ;;
esac
