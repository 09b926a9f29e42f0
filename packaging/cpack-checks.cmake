# Read by cpack before it packages. Without dpkg-shlibdeps (and file, which it runs first),
# CPack's Debian generator would make a package with no Depends and only mention it in passing:
# stop instead, naming what is missing.
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(tool IN ITEMS "dpkg-shlibdeps;dpkg-dev" "file;file")
    list(GET tool 0 name)
    list(GET tool 1 package)
    find_program(found_${name} ${name})
    if(NOT found_${name})
      message(FATAL_ERROR "${name} not found (Debian package ${package}): the package would have no Depends")
    endif()
  endforeach()
endif()
