# The web build, made on Debian with its emscripten package (the compilers
# and their prebuilt system libraries; no port, nothing fetched at build time).
#
# Debian's toolchain file does the rest; here the compilers are wrapped
# (scripts/web/emcc.sh) so that the compiler's own JavaScript passes find
# Debian's node modules whichever node is installed, and the test programs
# run under node: the emulator ctest puts in front of each (they are linked
# with node's real filesystem, so they read and write files as on Linux).
set(TALV_WEB_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/../scripts/web)
get_filename_component(TALV_WEB_SCRIPTS ${TALV_WEB_SCRIPTS} ABSOLUTE)
set(CMAKE_C_COMPILER ${TALV_WEB_SCRIPTS}/emcc.sh)
set(CMAKE_CXX_COMPILER ${TALV_WEB_SCRIPTS}/em++.sh)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
find_program(TALV_NODE node REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${TALV_NODE})
