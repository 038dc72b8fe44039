# Run by CPack on the staged install of the Debian package, before it is
# packed: what Debian asks beyond the install.
#  - the programs stripped as Debian strips them (symbols, the .comment and
#    .note sections);
#  - the manual pages gzipped (-9n: no name or time stamp, so the same page
#    gives the same bytes);
#  - /usr/share/doc/amortize/copyright in the machine-readable form, its
#    licence text taken from LICENSE;
#  - /usr/share/doc/amortize/changelog.gz (a native package: its version
#    has no Debian revision);
#  - the lintian override of package/lintian-overrides;
#  - every directory 0755, the programs 0755, every other file 0644.
set(source ${CMAKE_CURRENT_LIST_DIR}/..)
set(usr ${CPACK_TEMPORARY_DIRECTORY}/usr)
set(doc ${usr}/share/doc/amortize)

function(run_checked)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: ${status}")
  endif()
endfunction()

file(GLOB programs ${usr}/bin/*)
foreach(program ${programs})
  run_checked(strip --strip-unneeded --remove-section=.comment --remove-section=.note ${program})
endforeach()

file(GLOB pages ${usr}/share/man/man1/*.1)
foreach(page ${pages})
  run_checked(gzip -9n ${page})
endforeach()

file(MAKE_DIRECTORY ${doc})
file(READ ${source}/LICENSE licence)
# The licence as the body of a field: each line indented by one blank, an
# empty line written as " .".
string(REGEX REPLACE "\n+$" "" licence "${licence}")
string(REGEX REPLACE "([^\n]+)" " \\1" licence "${licence}")
while(licence MATCHES "\n\n")
  string(REPLACE "\n\n" "\n .\n" licence "${licence}")
endwhile()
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

file(MAKE_DIRECTORY ${usr}/share/lintian/overrides)
file(COPY_FILE ${source}/package/lintian-overrides ${usr}/share/lintian/overrides/amortize)

file(CHMOD_RECURSE ${usr}
  DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                        WORLD_READ WORLD_EXECUTE
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(CHMOD ${programs}
  PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
