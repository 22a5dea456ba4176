# The notices of the libraries linked into the program, as the Debian packages
# they came from give them: each package's copyright file, word for word.
# Sets
#   avvisi_mancano   why they cannot be had, or empty
#   avvisi           an index for each copyright file found, in order
#   built_using      the source packages at the versions built with, for
#                    the .deb's Built-Using field
# and, for each index i, avviso_<i> (the file's path), licenza_<i> (its
# licence's short name, as the copyright format wants one) and
# dentro_<i> (what it covers, and from which packages).

set(avvisi_mancano "")
set(avvisi "")
set(built_using "")

# What a static build links in, each library with what it is and the licence
# its package's copyright file opens with.
if(WIN32)
  set(da_cercare
    "crt2.o|the MinGW-w64 run time|ZPL-2.1"
    "libmingwex.a|the MinGW-w64 run time|ZPL-2.1"
    "libwinpthread.a|winpthreads|ZPL-2.1"
    "libstdc++.a|libstdc++|GPL-3+ with GCC-exception-3.1 exception"
    "libgcc.a|libgcc|GPL-3+ with GCC-exception-3.1 exception"
    "libssp.a|libssp|GPL-3+ with GCC-exception-3.1 exception")
else()
  set(da_cercare
    # its notice gathers the LGPL-2.1+ and the licences of the parts under others
    "libc.a|the GNU C library|GNU-C-Library"
    "libgcc.a|libgcc|GPL-3+ with GCC-exception-3.1 exception"
    "libgcc_eh.a|libgcc|GPL-3+ with GCC-exception-3.1 exception")
  if(CONTATTI_LIBCXX)
    list(APPEND da_cercare
      "libc++.a|libc++|Apache-2.0 with LLVM-exception"
      "libc++abi.a|libc++abi|Apache-2.0 with LLVM-exception")
  else()
    list(APPEND da_cercare "libstdc++.a|libstdc++|GPL-3+ with GCC-exception-3.1 exception")
  endif()
endif()

if(NOT CONTATTI_STATIC OR MSVC)
  return() # nothing of theirs linked in
endif()

find_program(DPKG_QUERY dpkg-query)
if(NOT DPKG_QUERY)
  set(avvisi_mancano "the libraries linked into the program come from no Debian package here (no dpkg-query), so their notices cannot be found")
  return()
endif()

# The compiler asked as it builds: for its target and with its sysroot and
# flags (-m32, say), so that the files found are the ones linked in.
set(compilatore ${CMAKE_CXX_COMPILER})
if(CMAKE_CXX_COMPILER_TARGET)
  list(APPEND compilatore --target=${CMAKE_CXX_COMPILER_TARGET})
endif()
if(CMAKE_SYSROOT)
  list(APPEND compilatore --sysroot=${CMAKE_SYSROOT})
endif()
separate_arguments(flag_cxx UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
list(APPEND compilatore ${flag_cxx})

# The files linked in first, then the packages that hold them in one call:
# each dpkg-query -S reads every package's list of files.
set(voci "")
set(percorsi "")
foreach(voce IN LISTS da_cercare)
  string(REGEX REPLACE "[|].*" "" libreria "${voce}")
  execute_process(COMMAND ${compilatore} -print-file-name=${libreria}
    OUTPUT_VARIABLE percorso OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${percorso}")
    continue() # not there, so not linked in
  endif()
  file(REAL_PATH "${percorso}" percorso)
  list(APPEND voci "${voce}|${percorso}")
  list(APPEND percorsi "${percorso}")
endforeach()
set(trovati "")
if(percorsi)
  execute_process(COMMAND ${DPKG_QUERY} -S ${percorsi} OUTPUT_VARIABLE trovati ERROR_QUIET)
endif()

set(file_avvisi "")
foreach(voce IN LISTS voci)
  string(REPLACE "|" ";" voce "${voce}")
  list(GET voce 1 cosa)
  list(GET voce 2 licenza)
  list(GET voce 3 percorso)
  # its line, "PACKAGES: PATH"
  string(REGEX REPLACE "[][\\^$.|?*+()]" "\\\\\\0" letterale "${percorso}")
  if(NOT "\n${trovati}" MATCHES "\n([^\n]*): ${letterale}\n")
    string(APPEND avvisi_mancano "no Debian package holds ${percorso}; ")
    continue()
  endif()
  set(pacchetto "${CMAKE_MATCH_1}")
  # "libc6-dev:amd64" names the package as installed for one architecture:
  # asked without it, a multiarch machine answers for each
  if(NOT "${pacchetto}: " MATCHES "^([^ ,:]+)(:[^ ,:]+)?(, |: )")
    string(APPEND avvisi_mancano "dpkg-query -S answers '${pacchetto}' for ${percorso}; ")
    continue()
  endif()
  set(pacchetto ${CMAKE_MATCH_1})
  set(installato ${CMAKE_MATCH_1}${CMAKE_MATCH_2})
  execute_process(COMMAND ${DPKG_QUERY} -W "-f=\${source:Package} (= \${source:Version})" ${installato}
    OUTPUT_VARIABLE sorgente OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT sorgente IN_LIST built_using)
    list(APPEND built_using "${sorgente}")
  endif()
  set(copyright /usr/share/doc/${pacchetto}/copyright)
  if(NOT EXISTS ${copyright})
    string(APPEND avvisi_mancano "${copyright} is missing; ")
    continue()
  endif()
  # one notice for each copyright file, however many libraries it covers
  file(REAL_PATH ${copyright} copyright)
  list(FIND file_avvisi "${copyright}" i)
  if(i EQUAL -1)
    list(LENGTH file_avvisi i)
    list(APPEND file_avvisi "${copyright}")
    list(APPEND avvisi ${i})
    set(avviso_${i} "${copyright}")
    set(licenza_${i} "${licenza}")
    set(cosa_${i} "")
    set(pacchetti_${i} "")
  endif()
  if(NOT cosa IN_LIST cosa_${i})
    list(APPEND cosa_${i} "${cosa}")
  endif()
  if(NOT pacchetto IN_LIST pacchetti_${i})
    list(APPEND pacchetti_${i} "${pacchetto}")
  endif()
endforeach()
list(JOIN built_using ", " built_using)

foreach(i IN LISTS avvisi)
  list(JOIN cosa_${i} " and " cosa)
  list(JOIN pacchetti_${i} " and " pacchetti)
  set(dentro_${i} "${cosa} (Debian: ${pacchetti})")
endforeach()
