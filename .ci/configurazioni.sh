#!/usr/bin/env bash
# The ways a newcomer, a teacher, a packager or a maintainer configures it:
# without GoogleTest; for a system that is not Linux; the teacher's package
# build; a plain configure naming no build type (a release build, every
# protection, the packages); a build type named, kept; Ninja Multi-Config,
# plainly built and with each usual build type; the next release made as
# the notes say, in a clone, committed, then checked written once and its
# packages checked; work after it (UNRELEASED) packaged as neither release:
#   .ci/configurazioni.sh
# Needs what a build with its packages needs (a C++ compiler, CMake, gzip,
# dpkg-deb and dpkg-architecture: dpkg and dpkg-dev), GoogleTest
# (libgtest-dev), Ninja, git, and what .ci/rilascio.sh and .ci/tgz.sh need.
source "$(dirname "$0")/comune.sh"
# The runs have no controlling terminal (setsid), so their pause never waits,
# even when CI itself is started from a terminal.
percorre() {
  setsid -w "$1" <"$radice/tests/corsa.txt" >"$1.corsa"
  grep -qF "$(ultimo_titolo)" "$1.corsa"
}
altrove=$(mktemp -d)
rilascio=$(mktemp -d)
trap 'rm -rf "$altrove" "$rilascio"' EXIT
copia_dei_sorgenti "$altrove"
cd "$altrove"

cmake --preset default -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >configura.log 2>&1
grep -q "GoogleTest was not found (Debian: libgtest-dev)" configura.log
cmake --build --preset default >/dev/null
percorre build/contatti
if ctest --preset default >ctest.log 2>&1; then echo "tests passed with none built"; exit 1; fi
grep -q "GoogleTest was not found" ctest.log
echo "without GoogleTest: the program, and a test command that says why it fails"

# Off Linux (CMake told the system is FreeBSD, so the host's GoogleTest is
# named), the tests of the parts and of the changelog pass and the rest are
# reported skipped: the test command passes.
rm -rf build
cmake --preset default -DCMAKE_SYSTEM_NAME=FreeBSD \
  -DGTest_DIR="$(dirname "$(find /usr/lib -name GTestConfig.cmake | head -1)")" >configura.log 2>&1
grep -q "run on Linux only: they watch it through /proc" configura.log
cmake --build --preset default >/dev/null
ctest --preset default >ctest.log 2>&1 || { cat ctest.log; exit 1; }
controlla "off Linux: the Linux-only tests reported skipped" "solo_su_linux\..* \(Skipped\)" "$(cat ctest.log)"
controlla "off Linux: the parts' and the changelog's tests run" "100% tests passed, 0 tests failed out of [1-9]" "$(cat ctest.log)"

# The teacher's package build, as the guide gives it, in a fresh build
# folder: the program and the packages, no test program, and a line naming
# each package; the .deb's maintainer the person making it, as Debian's
# tools read them (DEBEMAIL may hold the name too), a placeholder where
# nothing names them.
rm -rf build
(
  export DEBFULLNAME="Lucia Bianchi" DEBEMAIL=lucia.bianchi@scuola.example
  documentato 'cmake --build --preset default --target pacchetti( |$)' >pacchetti.log
)
provati=$(find build/tests -type f -perm -u+x)
[ -z "$provati" ] || { printf 'the package build built tests:\n%s\n' "$provati"; exit 1; }
detti=$(sed -n 's|^-- Made ||p' pacchetti.log | sort)
[ -n "$detti" ] && [ "$detti" = "$(ls "$PWD"/build/*.deb "$PWD"/build/*.tar.gz | sort)" ] ||
  { printf 'the package build named not each package it made:\n%s\n' "$(cat pacchetti.log)"; exit 1; }
for caso in "Lucia Bianchi|lucia.bianchi@scuola.example|Lucia Bianchi <lucia.bianchi@scuola.example>" \
  "|Mario Rossi <mario.rossi@scuola.example>|Mario Rossi <mario.rossi@scuola.example>" \
  "||the contatti authors <contatti@example.org>"; do
  IFS='|' read -r nome indirizzo atteso <<<"$caso"
  env -u DEBFULLNAME -u DEBEMAIL ${nome:+DEBFULLNAME="$nome"} ${indirizzo:+DEBEMAIL="$indirizzo"} \
    cmake --preset default >/dev/null
  cmake --build --preset default --target pacchetti >/dev/null
  visto=$(dpkg-deb --field build/contatti_*.deb Maintainer)
  [ "$visto" = "$atteso" ] || { echo "DEBFULLNAME '$nome', DEBEMAIL '$indirizzo': Maintainer '$visto', not '$atteso'"; exit 1; }
done
echo "the teacher's package build: no test program, a line for each package, the maintainer from DEBFULLNAME and DEBEMAIL"

rm -rf build
cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null
cmake --build build >/dev/null
percorre build/contatti
flag=$(cd build && grep -h "console_posix.cpp" compile_commands.json 2>/dev/null || cat CMakeFiles/programma.dir/flags.make)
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
# The natural next release (the last number raised, dated now) is made as
# the notes say, in a clone: the entry committed, then the release written
# once and its packages checked.
export LC_ALL=C # the days' and months' names as the changelog writes them
ora=$(date +%s)
prossima=$(awk -F. -v OFS=. '{$NF += 1; print}' <<<"${versione%~dev}")
firma=" -- the contatti authors <contatti@example.org>  $(date -R -d "@$ora")"
git clone -q "$radice" "$rilascio/contatti"
(
  cd "$rilascio/contatti"
  {
    printf 'contatti (%s) unstable; urgency=medium\n\n  * A release made by CI.\n\n%s\n\n' "$prossima" "$firma"
    cat pacchetti/changelog
  } >changelog.nuovo
  mv changelog.nuovo pacchetti/changelog
  git -c user.name=CI -c user.email=ci@example.org commit -qam "contatti $prossima"
  .ci/rilascio.sh
  cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null
  cmake --build build --target pacchetti >/dev/null
  deb=build/contatti_${prossima}_$(dpkg --print-architecture).deb
  [ "$(dpkg-deb --field "$deb" Version)" = "$prossima" ] || { echo "not version $prossima: $deb"; exit 1; }
  date=$( (TZ=UTC dpkg-deb --contents "$deb" && TZ=UTC tar -tvzf build/contatti-"$prossima"-linux-*.tar.gz) |
    awk '{print $4, $5}' | sort -u)
  [ "$date" = "$(date -u -d "@$ora" '+%F %H:%M')" ] || { echo "files dated $date, not as the entry"; exit 1; }
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/contatti/changelog.gz | gzip -d | cmp - pacchetti/changelog
  manuale=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/man/man1/contatti.1.gz | gzip -d)
  controlla "the manual page dated and versioned by the entry" \
    "^\\.TH CONTATTI 1 $(date -u -d "@$ora" +%F) \"contatti ${prossima//./\\.}\"" "$manuale"
  .ci/tgz.sh build/contatti-"$prossima"-linux-*.tar.gz build/contatti >/dev/null
  echo "the next release, $prossima, committed as the notes say: written once, its packages, their files and the manual page by it, every entry in the .deb"

  # Work after it, as dch writes it: the next version, UNRELEASED. Its
  # packages must not pass for either release.
  dopo=$(awk -F. -v OFS=. '{$NF += 1; print}' <<<"$prossima")
  cp pacchetti/changelog changelog.rilascio
  {
    printf 'contatti (%s) UNRELEASED; urgency=medium\n\n  * Work after %s.\n\n%s\n\n' "$dopo" "$prossima" "$firma"
    cat changelog.rilascio
  } >pacchetti/changelog
  # the same build, configured again: only the packages are made anew
  rm -f build/*.deb build/*.tar.gz
  cmake -S . -B build -DBUILD_TESTING=OFF >/dev/null
  cmake --build build --target pacchetti >/dev/null
  deb=(build/contatti_*.deb)
  fatta=$(dpkg-deb --field "${deb[0]}" Version)
  case $fatta in
    "$prossima" | "$dopo") echo "work after $prossima packaged as the release $fatta"; exit 1 ;;
  esac
  dpkg --compare-versions "$prossima" lt "$fatta" && dpkg --compare-versions "$fatta" lt "$dopo"
  ls build/contatti_"${fatta}"_*.deb build/contatti-"${fatta}"-linux-*.tar.gz >/dev/null
  echo "work after a release: packages of $fatta, after $prossima and before $dopo"

)
