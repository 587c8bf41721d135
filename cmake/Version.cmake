# The version in one place: project(VERSION) in the top-level CMakeLists.txt.
# It reaches the program and the tests through a generated header,
# <zundral/version.h> (target zundral_version), and the manual page through
# configure_file.
configure_file(${PROJECT_SOURCE_DIR}/cmake/version.h.in
               ${PROJECT_BINARY_DIR}/generated/zundral/version.h @ONLY)
add_library(zundral_version INTERFACE)
target_include_directories(zundral_version INTERFACE ${PROJECT_BINARY_DIR}/generated)

configure_file(${PROJECT_SOURCE_DIR}/doc/zundral.1.in ${PROJECT_BINARY_DIR}/doc/zundral.1 @ONLY)
