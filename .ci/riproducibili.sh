#!/usr/bin/env bash
# The packages made again elsewhere must be the same bytes. reprotest makes
# them once more in a copy of the sources, varying what it can vary here
# (the folder, the time, the time zone, the umask, the locale, the
# environment, HOME, PATH, the host and domain names, the kernel version
# reported (setarch --uname-2.6), ASLR, the number of processors) and
# compares them with those given, showing any difference with diffoscope. Two variations it cannot run
# here: the order of files in a folder (disorderfs, which needs FUSE) and
# another user (sudo set up for one); the latter is kept by hand, a user
# other than root with umask 077, another time zone and SOURCE_DATE_EPOCH
# set but empty, and so is a build on tmpfs, which reprotest does not try.
# And SOURCE_DATE_EPOCH set to what is not a time is refused, nothing
# packaged.
#   .ci/riproducibili.sh build/contatti-<versione>-linux-x86_64.tar.gz build/contatti_<versione>_amd64.deb \
#     build-mingw/contatti-<versione>-windows-x86_64.zip build-arm64/... build-armhf/...
# Each package is made again by the presets of its folder, so it needs what
# they build with (each processor's cross compiler, MinGW-w64, dpkg-dev,
# fakeroot), reprotest, faketime and diffoscope, and root, to make the other
# user's build (useradd, runuser) and mount tmpfs; the user and the mount
# are taken away after, also when a check fails.
source "$(dirname "$0")/comune.sh"
pacchetti=("$@")
comandi="true"
for cartella in $(for p in "${pacchetti[@]}"; do basename "$(dirname "$p")"; done | sort -u); do
  case $cartella in
    build) preset=default ;;
    build-*) preset=${cartella#build-} ;;
  esac
  comandi+=" && cmake --preset $preset -DBUILD_TESTING=OFF >/dev/null"
  comandi+=" && cmake --build --preset $preset --target pacchetti >/dev/null"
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

# The machine as it was, also when a check fails: the user this made, the
# tmpfs it mounted, the folders it filled.
tmp=$(mktemp -d)
utente=contatti-ci
aggiunto=no
memoria=$(mktemp -d)
montata=no
condivisa=""
rimetti() {
  if [ -n "$condivisa" ]; then rm -rf "$condivisa"; fi
  if [ $montata = yes ]; then umount "$memoria" || true; fi
  rmdir "$memoria" 2>/dev/null || true
  if [ $aggiunto = yes ]; then userdel "$utente" || true; fi
  rm -rf "$tmp"
}
trap rimetti EXIT

# the packages given are its control build, laid out as it keeps one; the
# build it makes is varied
mkdir -p "$tmp/a" "$tmp/controllo/source-root"
copia_dei_sorgenti "$tmp/a"
relativi=()
for pacchetto in "${pacchetti[@]}"; do
  relativi+=("${pacchetto#"$radice"/}")
  (cd "$radice" && cp --parents "${relativi[-1]}" "$tmp/controllo/source-root/")
done
reprotest --vary=-fileordering,-user_group --control-build "$tmp/controllo" -s "$tmp/a" \
  "$comandi" "${relativi[*]}"
echo "the same made again by reprotest, varying all it can here"

if ! id "$utente" >/dev/null 2>&1; then
  useradd --system --no-create-home "$utente"
  aggiunto=yes
fi
chmod a+rx "$tmp"
rifai "$tmp/b" runuser -u "$utente" -- env HOME="$tmp/b" TZ=JST-9 SOURCE_DATE_EPOCH= bash -c 'umask 077; exec "$@"' sh
echo "the same made by $utente, not root, with umask 077, TZ=JST-9 and SOURCE_DATE_EPOCH set but empty"

if mount -t tmpfs tmpfs "$memoria" 2>/dev/null; then
  montata=yes
  rifai "$memoria/c"
  umount "$memoria"
  montata=no
elif [ "$(stat -f -c %T /dev/shm)" = tmpfs ]; then
  condivisa=$(mktemp -d /dev/shm/contatti.XXXXXX)
  rifai "$condivisa/c"
else
  echo "no tmpfs to build on here"; exit 1
fi
echo "the same made on tmpfs"

# a date that is not one is refused, before anything is packaged
mkdir -p "$tmp/d"
copia_dei_sorgenti "$tmp/d"
(cd "$tmp/d" && cmake --preset default -DBUILD_TESTING=OFF >/dev/null)
if (cd "$tmp/d" && SOURCE_DATE_EPOCH=ieri cmake --build --preset default --target pacchetti >"$tmp/d/log" 2>&1); then
  echo "SOURCE_DATE_EPOCH=ieri was taken"; exit 1
fi
grep -q "SOURCE_DATE_EPOCH is 'ieri', not a whole number" "$tmp/d/log"
if ls "$tmp"/d/build/*.deb "$tmp"/d/build/*.tar.gz >/dev/null 2>&1; then echo "packaged all the same"; exit 1; fi
echo "SOURCE_DATE_EPOCH=ieri refused, nothing packaged"
