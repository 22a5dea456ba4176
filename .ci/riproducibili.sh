#!/usr/bin/env bash
# The packages made again elsewhere must be the same bytes: in other
# folders, at a later time, with another umask and time zone, with
# SOURCE_DATE_EPOCH set but empty, by a user other than root, on tmpfs.
#   .ci/riproducibili.sh build/contatti-<versione>-linux-x86_64.tar.gz build/contatti_<versione>_amd64.deb \
#     build-mingw/contatti-<versione>-windows-x86_64.zip build-arm64/... build-armhf/...
# Each package is made again by the presets of its folder. Needs root, to
# make the other user's build (useradd, runuser) and mount tmpfs.
source "$(dirname "$0")/comune.sh"
pacchetti=("$@")
comandi="true"
for cartella in $(for p in "${pacchetti[@]}"; do basename "$(dirname "$p")"; done | sort -u); do
  case $cartella in
    build) preset=default costruzione=pacchetti ;;
    build-mingw) preset=mingw costruzione=pacchetti-windows ;;
    build-*) preset=${cartella#build-} costruzione=pacchetti-${cartella#build-} ;;
  esac
  comandi+=" && cmake --preset $preset -DBUILD_TESTING=OFF >/dev/null"
  comandi+=" && cmake --build --preset $costruzione >/dev/null"
done

# Makes the packages in a copy of the sources at `$1`, the build run by `$2`
# (a prefix: runuser ..., or nothing) with the environment after it.
rifai() {
  local dove=$1
  shift
  mkdir -p "$dove"
  copia_dei_sorgenti "$dove"
  chmod -R a+rX "$dove"
  if [ "${1:-}" = runuser ]; then chown -R "$3" "$dove"; fi
  "$@" bash -c "cd '$dove' && $comandi"
  for pacchetto in "${pacchetti[@]}"; do
    cmp "$pacchetto" "$dove/${pacchetto#"$radice"/}"
  done
}

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

rifai "$tmp/a" env -u TZ bash -c 'umask 002; export TZ=EST+5 SOURCE_DATE_EPOCH=; exec "$@"' sh
echo "the same with umask 002, TZ=EST+5 and SOURCE_DATE_EPOCH set but empty"

utente=contatti-ci
id "$utente" >/dev/null 2>&1 || useradd --system --no-create-home "$utente"
chmod a+rx "$tmp"
rifai "$tmp/b" runuser -u "$utente" -- env HOME="$tmp/b" TZ=JST-9 bash -c 'umask 077; exec "$@"' sh
echo "the same made by $utente, not root, with umask 077 and TZ=JST-9"

memoria=$(mktemp -d)
if mount -t tmpfs tmpfs "$memoria" 2>/dev/null; then
  rifai "$memoria/c"
  umount "$memoria"
elif [ "$(stat -f -c %T /dev/shm)" = tmpfs ]; then
  rifai "$(mktemp -d /dev/shm/contatti.XXXXXX)/c"
else
  echo "no tmpfs to build on here"; exit 1
fi
rmdir "$memoria"
echo "the same made on tmpfs"

# a date that is not one is refused, before anything is packaged
mkdir -p "$tmp/d"
copia_dei_sorgenti "$tmp/d"
(cd "$tmp/d" && cmake --preset default -DBUILD_TESTING=OFF >/dev/null)
if (cd "$tmp/d" && SOURCE_DATE_EPOCH=ieri cmake --build --preset pacchetti >"$tmp/d/log" 2>&1); then
  echo "SOURCE_DATE_EPOCH=ieri was taken"; exit 1
fi
grep -q "SOURCE_DATE_EPOCH is 'ieri', not a whole number" "$tmp/d/log"
if ls "$tmp"/d/build/*.deb "$tmp"/d/build/*.tar.gz >/dev/null 2>&1; then echo "packaged all the same"; exit 1; fi
echo "SOURCE_DATE_EPOCH=ieri refused, nothing packaged"
