# The Windows build, made on Debian with the mingw-w64 cross compilers.
#
# The posix thread model is the one googletest and std::thread need; its
# threads library, libgcc and libstdc++ are linked statically, so the
# programs need nothing at run time but the DLLs every Windows has.
# Tests run under Wine: scripts/wine-run.sh is the emulator ctest puts in
# front of each test program.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TALV_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TALV_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TALV_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${TALV_MINGW}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TALV_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh)
