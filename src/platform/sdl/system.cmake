# sdl/system.cmake - what the SDL2 system gives the whole build, read by the
# top CMakeLists.txt before any library: the system's GL and GLU behind
# talv_glu (fixedgl draws through it), and the packages its folder links.
# Its sources are sdl/CMakeLists.txt's.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
find_path(GLU_INCLUDE GL/glu.h REQUIRED)
find_library(GLU_LIBRARY GLU REQUIRED)
add_library(talv_glu INTERFACE)
target_include_directories(talv_glu INTERFACE ${GLU_INCLUDE})
target_link_libraries(talv_glu INTERFACE ${GLU_LIBRARY} OpenGL::GL)

# What the system can do, for the tests to choose what they run (a test
# source's "// Needs:" line names what it needs; tests/CMakeLists.txt): SDL
# and X11 themselves, POSIX calls (pipes, environment), the tools run
# through a POSIX shell, text written with LF line ends, GL in both kinds
# (the system's GL 1.x and the layer over ES 2.0), libsndfile, windows,
# also drawing without being shown (SDL's offscreen driver), threads, named
# pipes, and googletest's capture of the standard streams.
set(TALV_SYSTEM_CAN sdl posix programs lf-text gl es2 sndfile windows offscreen-windows threads fifo
    capture-output)
