#!/usr/bin/env bash
# The ways a newcomer or a packager configures it: without GoogleTest; a
# plain configure naming no build type (a release build, every protection,
# the packages); Ninja Multi-Config, plainly built and with each usual build
# type; and the source package from a checkout under a folder called builds.
source "$(dirname "$0")/comune.sh"
# The runs have no controlling terminal (setsid), so their pause never waits,
# even when CI itself is started from a terminal.
corsa='Mario\nRossi\n30\n5551234\nA\nB\n1\n1\nC\nD\n2\n2\nE\nF\n3\n3\nG\nH\n4\n4\nI\nJ\n5\n5\n'
percorre() {
  printf "$corsa" | setsid -w "$1" >"$1.corsa"
  grep -q "Contatto numero : 5" "$1.corsa"
}
altrove=$(mktemp -d)
trap 'rm -rf "$altrove"' EXIT
copia_dei_sorgenti "$altrove"
cd "$altrove"

cmake --preset default -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >configura.log 2>&1
grep -q "GoogleTest was not found (Debian: libgtest-dev)" configura.log
cmake --build --preset default >/dev/null
percorre build/contatti
if ctest --preset default >ctest.log 2>&1; then echo "tests passed with none built"; exit 1; fi
grep -q "GoogleTest was not found" ctest.log
echo "without GoogleTest: the program, and a test command that says why it fails"

rm -rf build
cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null
cmake --build build >/dev/null
percorre build/contatti
flag=$(cd build && grep -h "console.cpp" compile_commands.json 2>/dev/null || cat CMakeFiles/programma.dir/flags.make)
controlla "a plain configure: optimised" "-O[23s]" "$flag"
controlla "a plain configure: fortified at level 3" "-D_FORTIFY_SOURCE=3" "$flag"
"$radice/.ci/protezioni-elf.sh" build/contatti >/dev/null
cmake --build build --target pacchetti >/dev/null
ls build/*.deb build/*.tar.gz >/dev/null
echo "a plain configure: a release build with every protection, and its packages"
rm -rf build
cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=OFF >/dev/null
grep -q "^CMAKE_BUILD_TYPE:STRING=Debug$" build/CMakeCache.txt
echo "a build type named is kept"

for tipo in "" Release Debug RelWithDebInfo MinSizeRel; do
  rm -rf build
  CMAKE_GENERATOR="Ninja Multi-Config" cmake --preset default -DBUILD_TESTING=OFF ${tipo:+-DCMAKE_BUILD_TYPE=$tipo} >/dev/null
  # a plain build, naming no configuration, builds the one named, or the release one
  cmake --build build >/dev/null
  percorre build/contatti
  oggetti=$(find build/CMakeFiles/programma.dir -name '*.o')
  atteso=${tipo:-Release}
  if [ -z "$oggetti" ] || grep -v "/$atteso/" <<<"$oggetti"; then
    echo "a plain build did not build the $atteso configuration"; exit 1
  fi
done
echo "Ninja Multi-Config: each usual build type"

# A release is one entry at the top of the changelog: it names, versions and
# dates the packages and the manual page, and the .deb carries every entry.
# One that is not well formed stops configure, saying why.
cp pacchetti/changelog changelog.prima
{
  printf 'contatti (9.8.7) unstable; urgency=medium\n\n  * A release made by CI.\n\n'
  printf ' -- the contatti authors <contatti@example.org>  Sun, 10 Jan 2027 12:00:00 +0100\n\n'
  cat changelog.prima
} >pacchetti/changelog
rm -rf build
cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null
cmake --build build --target pacchetti >/dev/null
deb=build/contatti_9.8.7_$(dpkg --print-architecture).deb
[ "$(dpkg-deb --field "$deb" Version)" = 9.8.7 ] || { echo "not version 9.8.7: $deb"; exit 1; }
date=$( (TZ=UTC dpkg-deb --contents "$deb" && TZ=UTC tar -tvzf build/contatti-9.8.7-linux-*.tar.gz) |
  awk '{print $4, $5}' | sort -u)
[ "$date" = "2027-01-10 11:00" ] || { echo "files dated $date, not as the entry"; exit 1; }
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/contatti/changelog.gz | gzip -d | cmp - pacchetti/changelog
manuale=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/contatti.1.gz | gzip -d)
controlla "the manual page dated and versioned by the entry" \
  '^\.TH CONTATTI 1 2027-01-10 "contatti 9\.8\.7"' "$manuale"
echo "a new entry in the changelog: the packages, their files and the manual page by it, every entry in the .deb"
malformati=(
  '1s/(9.8.7)/9.8.7/'                 # no version in brackets
  '1s/(9.8.7)/(9.8.7~rc1)/'           # a version project() cannot take
  '5s/Sun, 10 Jan/Mon, 10 Jan/'       # not the day of that date
  '5s/ -- .*/ -- the contatti authors/' # no date
)
cp pacchetti/changelog changelog.nuovo
for guasto in "${malformati[@]}"; do
  sed "$guasto" changelog.nuovo >pacchetti/changelog
  if cmp -s pacchetti/changelog changelog.nuovo; then echo "'$guasto' changed nothing"; exit 1; fi
  rm -rf build
  if cmake -S . -B build -DBUILD_TESTING=OFF >configura.log 2>&1; then
    echo "configured with a top entry changed by '$guasto'"; exit 1
  fi
  grep -q "pacchetti/changelog: its top entry" configura.log
done
cp changelog.prima pacchetti/changelog
rm -rf build
echo "a top entry not well formed stops configure, saying why"

# The source package is git's files, whatever else lies in the checkout (a
# package made before, an editor's backup, a build folder of any name) and
# wherever cpack is run from; it is made in the build folder. Sources
# without git (unpacked from that package) give their files but the builds.
# Each checkout under a folder called builds, which changes nothing.
builds=$(mktemp -d)
mkdir "$builds/builds"
git clone -q "$radice" "$builds/builds/contatti"
(cd "$radice" && git ls-files -z | xargs -0 tar -cf -) | (mkdir "$builds/builds/senza-git" && tar -xf - -C "$builds/builds/senza-git")
for sorgenti in contatti senza-git; do
  (
    cd "$builds/builds/$sorgenti"
    git -C "$radice" ls-files | sort >"$builds/attesi"
    cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null
    if [ -d .git ]; then
      git ls-files | sort >"$builds/attesi"
      touch "contatti-0.1-Source.tar.gz" "note.txt~"
      mkdir -p altrove && touch altrove/contatti.o
    fi
    cpack --config build/CPackSourceConfig.cmake >/dev/null
    diff <(tar -tzf "build/contatti-$versione-Source.tar.gz" | sed "s|^contatti-$versione-Source/||" |
      grep -v '/$' | sort) "$builds/attesi"
    if [ -e _CPack_Packages ] || [ -e "contatti-$versione-Source.tar.gz" ]; then
      echo "cpack left its work in the source folder"; exit 1
    fi
  )
done
rm -rf "$builds"
echo "the source package: git's files, from any checkout, cpack run from the source folder"
