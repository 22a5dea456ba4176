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

# the source package is the repository's files wherever the checkout is
builds=$(mktemp -d)
mkdir "$builds/builds"
(cd "$radice" && git ls-files -z | xargs -0 tar -cf -) | (mkdir "$builds/builds/contatti" && tar -xf - -C "$builds/builds/contatti")
(cd "$builds/builds/contatti" && cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null &&
  cd build && cpack --config CPackSourceConfig.cmake >/dev/null)
diff <(tar -tzf "$builds/builds/contatti/build/contatti-$versione-Source.tar.gz" |
  sed "s|^contatti-$versione-Source/||" | grep -v '/$' | sort) <(cd "$radice" && git ls-files | sort)
rm -rf "$builds"
echo "the source package from a checkout under builds/: as git holds the sources"
