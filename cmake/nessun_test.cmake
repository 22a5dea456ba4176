# Stands in for the tests where none could be built, and fails saying why.
message(FATAL_ERROR "No tests were built. ${MOTIVO}")
