# make package: a Debian binary package of what `make install` puts in place,
# under /usr, built by CPack's DEB generator. Its dependencies are computed
# by dpkg-shlibdeps (package dpkg-dev) from the installed programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zundral)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_CONTACT "${ZUNDRAL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZUNDRAL_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"record file descriptions of a Telegard BBS in DESCRIPT.ION files
ZUNDRAL is a tool for sysops of Telegard bulletin-board systems. Run from
the BBS's main directory, it reads the BBS's record files (STATUS.DAT,
the file-area list UPLOADS.DAT and every area's listing), reports every
listed file as present or missing, and has a stand-in for the 4DOS shell
record the one-line description of every present file in the DESCRIPT.ION
file beside it. DOS drive letters are mapped to host directories through
environment variables or a DOSBox configuration file.")
include(CPack)
