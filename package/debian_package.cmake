# make package: the Debian package amortize_<version>_amd64.deb, made by
# CPack's DEB generator from the install of the release build (the three
# programs in /usr/bin and their manual pages). package/debian_layout.cmake
# then adds what Debian asks beyond the install.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME amortize)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The figures are worked out in x87 extended precision: an amd64 program.
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_PACKAGE_CONTACT "the amortize authors <amortize@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary is the first line of each package's description (CPack would
# put the one summary of CPACK_PACKAGE_DESCRIPTION_SUMMARY before every
# package's description, the module's too).
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "loan payment and amortization schedule calculator
amortize asks for a loan on an 80 by 25 text screen (full screen on a
terminal, or one answer a line from a pipe) and reports its monthly payment
and its month-by-month amortization schedule, with the interest of every
calendar year and of the life of the loan: level-payment loans, add-on loans
by simple interest or by the rule of 78s, single-payment loans and
variable-rate loans, on the screen or on an Epson or IBM Proprinter
compatible printer.
.
amortize-print draws such a printer byte stream as PDF pages with real text.
.
amortize-batch figures every loan of a CSV loan book the same way, to the
same cents, on every core, and writes each schedule as CSV rows.")
# amortize is linked statically; the libraries of amortize-print (cairo and
# what it needs) and of amortize-batch are found by dpkg-shlibdeps, and the
# font of amortize-print is named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-dejavu-core)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_layout.cmake)

# One package of each install component: amortize of the programs (the
# components of every install rule that names none), and with the Python
# module python3-amortize, of the module alone
# (python3-amortize_<version>_amd64.deb), built from the same source
# package.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_DEBIAN_PACKAGE_SOURCE amortize)
set(CPACK_DEBIAN_PROGRAMS_PACKAGE_NAME amortize)
set(CPACK_DEBIAN_PROGRAMS_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PROGRAMS_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
if(TARGET amortize_python)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-amortize)
  set(CPACK_DEBIAN_PYTHON_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  # Built for the system interpreter's version only; pandas makes its
  # frames. Dask and distributed are needed only for a book on a cluster.
  math(EXPR next_minor "${AMORTIZE_PYTHON_MINOR} + 1")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= 3.${AMORTIZE_PYTHON_MINOR}~), python3 (<< 3.${next_minor}), python3-pandas")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_RECOMMENDS "python3-dask, python3-distributed")
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION "loan schedules to the cent as pandas frames (Python 3)
The Python module amortize figures loans exactly as amortize-batch figures
a CSV loan book, with the same readings, refusals and cents: figure() gives
one loan's rows, schedules() a pandas DataFrame of every loan's rows with
the amounts in whole cents, and dask_schedules() the same for a dask
DataFrame, partition by partition on a Dask cluster.")
endif()
include(CPack)
