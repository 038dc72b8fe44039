# make uninstall: removes every file that make install put in place, as the
# install manifest MANIFEST lists them (one path a line), then the manifest.
# A file already gone is named and passed over; a file that cannot be
# removed stops it with the reason, the manifest kept for another try. The
# folders are left, make install may have found them there, except the
# program's own: a folder named amortize (the Python package) that the
# removal left empty, or holding only the interpreter's byte code of it, is
# removed too, since Python would still import an empty folder as a package.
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
foreach(file IN LISTS installed)
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(name "${folder}" NAME)
  if(name STREQUAL "amortize" AND IS_DIRECTORY "${folder}")
    file(GLOB byte_code "${folder}/__pycache__/*.pyc")
    file(GLOB cache_entries "${folder}/__pycache__/*")
    list(LENGTH byte_code byte_code_count)
    list(LENGTH cache_entries cache_count)
    if(byte_code_count EQUAL cache_count)
      file(REMOVE_RECURSE "${folder}/__pycache__")
    endif()
    file(GLOB entries "${folder}/*")
    if(NOT entries)
      message(STATUS "Removing: ${folder}/")
      file(REMOVE_RECURSE "${folder}")
    endif()
  endif()
endforeach()
file(REMOVE "${MANIFEST}")
