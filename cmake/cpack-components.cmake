# Read by CPack once for each package it makes: the .deb holds the
# program and what Debian wants beside it, the archive the program and
# its licence as it stands, each as one package of those components of
# the build (CPACK_PATHCOUNT_BUILD).
if(CPACK_GENERATOR STREQUAL "DEB")
  set(parts main deb)
else()
  set(parts main licence)
endif()
set(CPACK_INSTALL_CMAKE_PROJECTS "")
foreach(part IN LISTS parts)
  list(APPEND CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_PATHCOUNT_BUILD}" pathcount ${part} /)
endforeach()

# The archives' file times: those of the commit built (CMakeLists.txt),
# where the caller sets none.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND CPACK_PATHCOUNT_EPOCH)
  set(ENV{SOURCE_DATE_EPOCH} "${CPACK_PATHCOUNT_EPOCH}")
endif()
