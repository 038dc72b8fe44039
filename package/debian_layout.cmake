# Run by CPack on the staged install of the Debian packages, before they are
# packed: what Debian asks beyond the install, in each package's folder
# (amortize: the programs and their pages; python3-amortize: the Python
# module).
#  - the programs and the module stripped as Debian strips them (symbols,
#    the .comment and .note sections);
#  - the module moved from the install's lib/python3.X/dist-packages to
#    Debian's folder for every Python 3, /usr/lib/python3/dist-packages;
#  - the manual pages gzipped (-9n: no name or time stamp, so the same page
#    gives the same bytes);
#  - /usr/share/doc/PACKAGE/copyright in the machine-readable form, its
#    licence text taken from LICENSE;
#  - /usr/share/doc/PACKAGE/changelog.gz (a native package: its version
#    has no Debian revision);
#  - the lintian override of package/lintian-overrides, for amortize;
#  - every directory 0755, the programs 0755, every other file 0644.
set(source ${CMAKE_CURRENT_LIST_DIR}/..)

function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${status}")
  endif()
endfunction()

file(READ ${source}/LICENSE licence)
# The licence as the body of a field: each line indented by one blank, an
# empty line written as " .".
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REGEX REPLACE "([^\n]+)" " \\1" licence "${licence}")
while(licence MATCHES "\n\n")
  string(REPLACE "\n\n" "\n .\n" licence "${licence}")
endwhile()

# The package of component `component`, staged in its folder.
function(lay_out component)
  string(TOUPPER ${component} name)
  set(package ${CPACK_DEBIAN_${name}_PACKAGE_NAME})
  set(usr ${CPACK_TEMPORARY_DIRECTORY}/${component}/usr)
  set(doc ${usr}/share/doc/${package})

  file(GLOB versioned ${usr}/lib/python3.*)
  foreach(folder ${versioned})
    file(MAKE_DIRECTORY ${usr}/lib/python3)
    file(RENAME ${folder}/dist-packages ${usr}/lib/python3/dist-packages)
    file(REMOVE_RECURSE ${folder})
  endforeach()

  file(GLOB programs ${usr}/bin/*)
  file(GLOB_RECURSE modules ${usr}/lib/*.so)
  foreach(program ${programs} ${modules})
    run_checked(strip --strip-unneeded --remove-section=.comment --remove-section=.note ${program})
  endforeach()

  file(GLOB pages ${usr}/share/man/man1/*.1)
  foreach(page ${pages})
    run_checked(gzip -9n ${page})
  endforeach()

  file(MAKE_DIRECTORY ${doc})
  file(WRITE ${doc}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: amortize

Files: *
Copyright: 2026 the amortize authors
License: Expat
Comment: The MIT licence, as in the file LICENSE of the sources.

License: Expat
${licence}
")

  file(COPY_FILE ${source}/package/changelog ${doc}/changelog)
  run_checked(gzip -9n ${doc}/changelog)

  if(package STREQUAL "amortize")
    file(MAKE_DIRECTORY ${usr}/share/lintian/overrides)
    file(COPY_FILE ${source}/package/lintian-overrides ${usr}/share/lintian/overrides/amortize)
  endif()

  file(CHMOD_RECURSE ${usr}
    DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                          WORLD_READ WORLD_EXECUTE
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  if(programs)
    file(CHMOD ${programs}
      PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  endif()
endfunction()

foreach(component ${CPACK_COMPONENTS_ALL})
  lay_out(${component})
endforeach()
