# The release, as the top entry of pacchetti/changelog (Debian's format)
# gives it: the one place that names the version and the date. Read before
# project(), which takes the version.
#   CONTATTI_VERSIONE  the version, as 1.1
#   CONTATTI_EPOCA     the release's time, in seconds since 1970: it dates
#                      every file in the packages
#   CONTATTI_DATA      its day in UTC, as 2027-01-10: the manual page's date
set(CONTATTI_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/../pacchetti/changelog)
get_filename_component(CONTATTI_CHANGELOG ${CONTATTI_CHANGELOG} ABSOLUTE)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CONTATTI_CHANGELOG})

function(changelog_errato perche)
  message(FATAL_ERROR "${CONTATTI_CHANGELOG}: its top entry ${perche}. An entry reads:\n"
    "contatti (1.1) unstable; urgency=medium\n\n  * What changed.\n\n"
    " -- Name <address>  Sun, 10 Jan 2027 00:00:00 +0000\n")
endfunction()

file(STRINGS ${CONTATTI_CHANGELOG} righe)
list(GET righe 0 testata)
set(versione "[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?") # as project() takes it
if(NOT testata MATCHES "^contatti \\((${versione})\\) [a-z-]+; urgency=[a-z]+$")
  changelog_errato("does not start with a line such as 'contatti (1.1) unstable; urgency=medium' "
    "(the version made of up to four numbers)")
endif()
set(CONTATTI_VERSIONE ${CMAKE_MATCH_1})

# the entry's last line, its signature and date (RFC 2822)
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
  changelog_errato("has no line ' -- Name <address>  Sun, 10 Jan 2027 00:00:00 +0000' to end it")
endif()
set(giorno_scritto ${CMAKE_MATCH_1})
math(EXPR giorno "${CMAKE_MATCH_2}")
list(FIND mesi ${CMAKE_MATCH_3} mese)
math(EXPR mese "${mese} + 1")
math(EXPR anno "${CMAKE_MATCH_4}")
math(EXPR secondi "${CMAKE_MATCH_5} * 3600 + ${CMAKE_MATCH_6} * 60 + ${CMAKE_MATCH_7}")
string(SUBSTRING ${CMAKE_MATCH_8} 0 1 segno)
string(SUBSTRING ${CMAKE_MATCH_8} 1 2 ore)
string(SUBSTRING ${CMAKE_MATCH_8} 3 2 minuti)
math(EXPR scarto "${segno}(${ore} * 3600 + ${minuti} * 60)")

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
math(EXPR settimana "${giorni} % 7")
list(GET giorni_della_settimana ${settimana} giorno_vero)
if(NOT giorno_scritto STREQUAL giorno_vero)
  changelog_errato("is dated ${giorno_scritto} ${giorno}/${mese}/${anno}, a ${giorno_vero}")
endif()
math(EXPR CONTATTI_EPOCA "${giorni} * 86400 + ${secondi} - ${scarto}")

# the day in UTC, through string(TIMESTAMP), which formats SOURCE_DATE_EPOCH
set(epoca_di_prima "$ENV{SOURCE_DATE_EPOCH}")
set(ENV{SOURCE_DATE_EPOCH} ${CONTATTI_EPOCA})
string(TIMESTAMP CONTATTI_DATA "%Y-%m-%d" UTC)
if(epoca_di_prima STREQUAL "")
  unset(ENV{SOURCE_DATE_EPOCH})
else()
  set(ENV{SOURCE_DATE_EPOCH} "${epoca_di_prima}")
endif()
