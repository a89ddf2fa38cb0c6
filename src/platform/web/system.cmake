# web/system.cmake - what the web system gives the whole build
# (cmake/emscripten.cmake), read by the top CMakeLists.txt before any
# library: the compiler's own libc and GL headers, no GLU to link, and
# exceptions on everywhere (the tests' process-end trap throws through the
# code under test). Its sources are web/CMakeLists.txt's.
add_library(talv_glu INTERFACE)
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
