# What `make install` and the package put in place:
#   bin/zundral
#   libexec/zundral/4DOS.COM, libexec/zundral/4DOS.EXE   the shell stand-in
#   share/lintian/overrides/zundral                        why it is static
#   share/man/man1/zundral.1.gz                           the manual page
#   share/bash-completion/completions/zundral             bash's completion
#   share/doc/zundral/copyright, changelog.gz             Debian's documents
# Compressed files are made with gzip -9n (no name, no time stamp), as
# Debian's policy asks for manual pages and changelogs.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

find_program(ZUNDRAL_GZIP gzip REQUIRED)
set(ZUNDRAL_PACKAGE_MAINTAINER "ZUNDRAL maintainers <zundral-maintainers@example.org>"
    CACHE STRING "The Maintainer field of the package and the signature of its changelog")
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${PROJECT_BINARY_DIR}/doc/changelog @ONLY)
set(zundral_compressed_docs)
foreach(doc zundral.1 changelog)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/doc/${doc}.gz
    COMMAND ${ZUNDRAL_GZIP} -9nf -k ${doc}
    DEPENDS ${PROJECT_BINARY_DIR}/doc/${doc}
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}/doc
    VERBATIM)
  list(APPEND zundral_compressed_docs ${PROJECT_BINARY_DIR}/doc/${doc}.gz)
endforeach()
add_custom_target(zundral_docs ALL DEPENDS ${zundral_compressed_docs})

install(TARGETS zundral RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The stand-in's target file is 4DOS.COM; 4DOS.EXE is a link to it, which the
# program's check for the shell's files accepts.
install(TARGETS zundral_shell RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zundral)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/install)
file(CREATE_LINK 4DOS.COM ${PROJECT_BINARY_DIR}/install/4DOS.EXE SYMBOLIC)
install(FILES ${PROJECT_BINARY_DIR}/install/4DOS.EXE DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zundral)
install(FILES ${PROJECT_BINARY_DIR}/doc/zundral.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Where bash-completion looks for a command's completion when it is first
# completed (Debian's layout).
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zundral.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions RENAME zundral)
# The stand-in is linked statically on purpose (see shell/CMakeLists.txt);
# the override tells lintian so.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME zundral)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/zundral)
