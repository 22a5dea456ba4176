# Read by CPack as it makes each package: the components that go in it.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_COMPONENTS_ALL programma debian)
elseif(CPACK_GENERATOR STREQUAL "ZIP")
  set(CPACK_COMPONENTS_ALL zip)
else()
  set(CPACK_COMPONENTS_ALL programma documenti)
endif()
