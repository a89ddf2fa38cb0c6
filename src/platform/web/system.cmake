# web/system.cmake - what the web system gives the whole build
# (cmake/emscripten.cmake), read by the top CMakeLists.txt before any
# library: the compiler's own libc and GL headers, no GLU to link, and
# exceptions on everywhere (the tests' process-end trap throws through the
# code under test). Its sources are web/CMakeLists.txt's.
add_library(talv_glu INTERFACE)
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)

# What the system can do, for the tests to choose what they run (see
# sdl/system.cmake). Its test programs run under node: the web's own calls
# and POSIX files through the compiler's libc, text with LF line ends, but
# no GL, no windows, no threads, no programs to run, no named pipes (mkfifo
# makes a regular file) and no capture of the standard streams (no dup).
set(TALV_SYSTEM_CAN web posix lf-text)
