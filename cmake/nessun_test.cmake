# Stands in for the tests where they cannot be built, and fails saying why.
message(FATAL_ERROR "No tests were built. ${MOTIVO}")
