# The release, as the top entry of pacchetti/changelog (Debian's format)
# gives it: the one place that names the version and the date. Read before
# project(), which takes the version.
#   CONTATTI_VERSIONE   the version, for project()
#   CONTATTI_PACCHETTO  the packages' version: the same for a release; for
#                       work after one (UNRELEASED, as dch writes it) the
#                       version with ~dev, which Debian sorts before it
#   CONTATTI_EPOCA      the entry's time, in seconds since 1970: it dates
#                       every file in the packages
#   CONTATTI_DATA       its day in UTC, as YYYY-MM-DD: the manual page's date
# Run as a script (cmake -P) it prints the packages' version, for CI; with
# -DCHANGELOG=<file>, that file's CONTATTI_EPOCA and CONTATTI_DATA.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  cmake_minimum_required(VERSION 3.21)
endif()
set(CONTATTI_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../pacchetti/changelog)
if(CMAKE_SCRIPT_MODE_FILE AND DEFINED CHANGELOG) # another changelog, for the suite's table of dates
  set(CONTATTI_CHANGELOG ${CHANGELOG})
endif()
get_filename_component(CONTATTI_CHANGELOG ${CONTATTI_CHANGELOG} ABSOLUTE)
if(NOT CMAKE_SCRIPT_MODE_FILE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CONTATTI_CHANGELOG})
endif()

# The reason, then an entry to copy: printed as it stands, since CMake
# rewraps an error's text and would squeeze the signature's two spaces.
# The example's version and date are ones no release will carry.
function(changelog_errato)
  string(CONCAT perche ${ARGN})
  message(NOTICE "${CONTATTI_CHANGELOG}: ${perche}.\n"
    "A well-formed entry, between the lines of dashes (the last line starts with one space, "
    "and two stand before the date, as `date -R` writes it):\n"
    "----\n"
    "contatti (0.0.1) unstable; urgency=medium\n\n  * What changed.\n\n"
    " -- Name <address>  Thu, 01 Jan 1970 00:00:00 +0000\n"
    "----\n"
    "Work after a release names the next version and UNRELEASED in place of unstable.")
  message(FATAL_ERROR "${CONTATTI_CHANGELOG}: not a well-formed top entry (see above)")
endfunction()

if(NOT EXISTS ${CONTATTI_CHANGELOG})
  changelog_errato("there is no changelog: it names the version and the date of every build")
endif()
file(STRINGS ${CONTATTI_CHANGELOG} righe)
if(NOT righe)
  changelog_errato("the changelog is empty: its top entry names the version and the date")
endif()
list(GET righe 0 testata)
set(versione "[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?") # as project() takes it
if(NOT testata MATCHES "^contatti \\((${versione})\\) ([A-Za-z0-9-]+); urgency=[a-z]+$")
  changelog_errato("its top entry does not start with a line such as "
    "'contatti (0.0.1) unstable; urgency=medium', the version made of up to four numbers")
endif()
set(CONTATTI_VERSIONE ${CMAKE_MATCH_1})
if(CMAKE_MATCH_5 STREQUAL "UNRELEASED")
  set(CONTATTI_PACCHETTO ${CONTATTI_VERSIONE}~dev)
else()
  set(CONTATTI_PACCHETTO ${CONTATTI_VERSIONE})
endif()

# the entry's last line, its signature and date (RFC 5322, as `date -R`)
set(firma "")
foreach(riga IN LISTS righe)
  if(riga MATCHES "^ -- ")
    set(firma "${riga}")
    break()
  elseif(riga MATCHES "^[^ ]" AND NOT riga STREQUAL testata)
    break() # the next entry, with no signature before it
  endif()
endforeach()
set(giorni_della_settimana Thu Fri Sat Sun Mon Tue Wed) # 1970-01-01 was a Thursday
set(mesi Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
if(NOT firma MATCHES "^ -- [^ ].* <[^>]+>  (Mon|Tue|Wed|Thu|Fri|Sat|Sun), ([0-9][0-9]?) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]):([0-9][0-9]):([0-9][0-9]) ([+-][0-9][0-9][0-9][0-9])$")
  changelog_errato("its top entry has no last line ' -- Name <address>  Day, DD Mon YYYY "
    "HH:MM:SS +HHMM' after its changes")
endif()
set(giorno_scritto ${CMAKE_MATCH_1})
math(EXPR giorno "${CMAKE_MATCH_2}")
list(FIND mesi ${CMAKE_MATCH_3} mese)
math(EXPR mese "${mese} + 1")
math(EXPR anno "${CMAKE_MATCH_4}")
math(EXPR ora "${CMAKE_MATCH_5}")
math(EXPR minuto "${CMAKE_MATCH_6}")
math(EXPR secondo "${CMAKE_MATCH_7}")
set(zona ${CMAKE_MATCH_8})
string(SUBSTRING ${zona} 0 1 segno)
string(SUBSTRING ${zona} 1 2 scarto_ore)
string(SUBSTRING ${zona} 3 2 scarto_minuti)
math(EXPR scarto_ore "${scarto_ore}") # 08 is eight, not a bad octal
math(EXPR scarto_minuti "${scarto_minuti}")

# a day that the month has, a time that a clock shows
set(lunghezze 31 28 31 30 31 30 31 31 30 31 30 31)
math(EXPR per_4 "${anno} % 4")
math(EXPR per_100 "${anno} % 100")
math(EXPR per_400 "${anno} % 400")
if((per_4 EQUAL 0 AND NOT per_100 EQUAL 0) OR per_400 EQUAL 0) # a leap year
  list(REMOVE_AT lunghezze 1)
  list(INSERT lunghezze 1 29)
endif()
math(EXPR indice "${mese} - 1")
list(GET lunghezze ${indice} giorni_del_mese)
if(giorno LESS 1 OR giorno GREATER giorni_del_mese)
  changelog_errato("its top entry is dated ${giorno} ${CMAKE_MATCH_3} ${anno}: that month has "
    "days 1 to ${giorni_del_mese}")
endif()
if(ora GREATER 23 OR minuto GREATER 59 OR secondo GREATER 59)
  changelog_errato("its top entry's time is ${CMAKE_MATCH_5}:${CMAKE_MATCH_6}:${CMAKE_MATCH_7}: "
    "hours go from 00 to 23, minutes and seconds from 00 to 59")
endif()
if(scarto_ore GREATER 23 OR scarto_minuti GREATER 59)
  changelog_errato("its top entry's offset from UTC is ${zona}: "
    "its hours go from 00 to 23, its minutes from 00 to 59")
endif()
math(EXPR scarto "${segno}(${scarto_ore} * 3600 + ${scarto_minuti} * 60)")

# days since 1970 (the civil calendar's, the year as if it began in March,
# so that leap days come last)
set(a ${anno})
set(m ${mese})
if(m LESS_EQUAL 2)
  math(EXPR a "${a} - 1")
  math(EXPR m "${m} + 9")
else()
  math(EXPR m "${m} - 3")
endif()
math(EXPR giorni "${a} * 365 + ${a} / 4 - ${a} / 100 + ${a} / 400 + (153 * ${m} + 2) / 5 + ${giorno} - 1 - 719468")
math(EXPR CONTATTI_EPOCA "${giorni} * 86400 + ${ora} * 3600 + ${minuto} * 60 + ${secondo} - ${scarto}")
if(CONTATTI_EPOCA LESS 0)
  changelog_errato("its top entry is dated before 1970, which no file can carry")
endif()
math(EXPR settimana "(${giorni} % 7 + 7) % 7")
list(GET giorni_della_settimana ${settimana} giorno_vero)
if(NOT giorno_scritto STREQUAL giorno_vero)
  changelog_errato("its top entry is dated ${giorno_scritto} ${giorno}/${mese}/${anno}, a ${giorno_vero}")
endif()

# the day in UTC, through string(TIMESTAMP), which formats SOURCE_DATE_EPOCH
set(epoca_di_prima "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${CONTATTI_EPOCA})
string(TIMESTAMP CONTATTI_DATA "%Y-%m-%d" UTC)
if(epoca_di_prima STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${epoca_di_prima}")
endif()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  if(DEFINED CHANGELOG) # what the entry's date gives
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${CONTATTI_EPOCA} ${CONTATTI_DATA}")
  else()
    execute_process(COMMAND ${CMAKE_COMMAND} -E echo "${CONTATTI_PACCHETTO}")
  endif()
endif()
