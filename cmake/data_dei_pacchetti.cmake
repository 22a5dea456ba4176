# The date of every file in the packages: SOURCE_DATE_EPOCH if the person
# building sets it, else the release's. Set but empty, as some CI systems
# export it, it is not set; a value that is not a whole number of seconds
# since 1970 is a mistake to say before anything is packaged.
function(data_dei_pacchetti epoca_del_rilascio)
  if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} ${epoca_del_rilascio})
  elseif(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH is '$ENV{SOURCE_DATE_EPOCH}', not a whole number of "
      "seconds since 1970: set it to one, or unset it for the release date.")
  endif()
endfunction()
