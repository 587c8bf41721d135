# Cross-builds the Windows programs (x86-64) with Debian's mingw-w64 and its
# POSIX thread model (g++-mingw-w64-x86-64-posix), which std::thread and
# std::mutex need. Programs are linked statically: nothing but the system's
# own DLLs is needed beside them.
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(zundral_mingw_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${zundral_mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${zundral_mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${zundral_mingw_triple}-windres)

# Libraries and packages (GoogleTest for the tests) come from the mingw
# tree and the prefixes given in CMAKE_FIND_ROOT_PATH; programs that run
# during the build come from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${zundral_mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Unicode Win32 API (the ...W functions) and Windows 7 or later.
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# What ships carries no symbols.
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# The test programs run under Wine, in a prefix of the build tree.
find_program(ZUNDRAL_WINE wine)
if(ZUNDRAL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env WINEDEBUG=-all WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix ${ZUNDRAL_WINE})
endif()
