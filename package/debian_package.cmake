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
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "loan payment and amortization schedule calculator")
# The summary is the first line of the description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "amortize asks for a loan on an 80 by 25 text screen (full screen on a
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
include(CPack)
