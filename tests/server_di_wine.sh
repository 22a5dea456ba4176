#!/bin/sh
# One wine server for the whole Windows suite, so that none comes or goes
# between its cases (wine 8's ends about 2 s after its last client, and a
# client starting as it goes can lose it and leave quietly, status 0):
#   server_di_wine.sh avvia   the prefix made, then a server that does not
#                             end when idle, wine's start-up services in it
#   server_di_wine.sh ferma   that server ended, and its clients
# WINEPREFIX names the prefix; needs wine, wineboot and wineserver.
set -eu
case $1 in
  avvia)
    wineboot -i
    wineserver -w # until that server has ended: against a persistent one
    # wineboot -i would hang
    wineserver -p </dev/null >/dev/null 2>&1
    # wine's start-up services start with its first program, here rather
    # than in a case; they outlive it, their output not held, or CTest would
    # wait for it
    wine cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  ferma) wineserver -k ;;
  *) echo "usage: server_di_wine.sh avvia|ferma" >&2; exit 2 ;;
esac
