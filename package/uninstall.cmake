# make uninstall: removes every file that make install put in place, as the
# install manifest MANIFEST lists them (one path a line), then the manifest.
# A file already gone is named and passed over; a file that cannot be
# removed stops it with the reason, the manifest kept for another try. The
# folders are left: make install may have found them there.
#
#   cmake -DMANIFEST=build/installed_files.txt -P package/uninstall.cmake
if(NOT DEFINED MANIFEST)
  message(FATAL_ERROR "give the install manifest: cmake -DMANIFEST=FILE -P uninstall.cmake")
endif()
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "nothing to uninstall: ${MANIFEST} is missing (make install writes it)")
endif()
file(STRINGS "${MANIFEST}" installed)
foreach(file IN LISTS installed)
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing: ${file}")
    file(REMOVE "${file}")
    if(EXISTS "${file}" OR IS_SYMLINK "${file}")
      message(FATAL_ERROR "cannot remove ${file}")
    endif()
  else()
    message(STATUS "Already gone: ${file}")
  endif()
endforeach()
file(REMOVE "${MANIFEST}")
