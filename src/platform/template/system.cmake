# template/system.cmake - what a system gives the whole build, read by the
# top CMakeLists.txt before any library: at least talv_glu, the system's GL
# (and GLU where it has one) as an interface library fixedgl links; then any
# options every file must be compiled with. The template names no GL.
add_library(talv_glu INTERFACE)
# What the system can do, for the tests to choose what they run
# (sdl/system.cmake lists the words): the template can do nothing.
set(TALV_SYSTEM_CAN)
