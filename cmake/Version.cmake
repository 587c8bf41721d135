# The version in one place: project(VERSION) in the top-level CMakeLists.txt.
# It reaches the program and the tests through a generated header,
# <zundral/version.h> (target zundral_version), and the manual page through
# file(CONFIGURE).
configure_file(${PROJECT_SOURCE_DIR}/cmake/version.h.in
               ${PROJECT_BINARY_DIR}/generated/zundral/version.h @ONLY)
add_library(zundral_version INTERFACE)
target_include_directories(zundral_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

# The manual page has one source for both hosts: a line that begins with
# "@posix@" or "@windows@" belongs to that host's page only, and is kept
# there without the mark.
if(WIN32)
  set(zundral_man_host windows)
  set(zundral_man_other posix)
else()
  set(zundral_man_host posix)
  set(zundral_man_other windows)
endif()
file(READ ${PROJECT_SOURCE_DIR}/doc/zundral.1.in zundral_man)
string(REGEX REPLACE "\n@${zundral_man_other}@[^\n]*" "" zundral_man "${zundral_man}")
string(REPLACE "\n@${zundral_man_host}@" "\n" zundral_man "${zundral_man}")
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/doc/zundral.1 CONTENT "${zundral_man}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/zundral.1.in)
