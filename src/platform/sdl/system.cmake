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
