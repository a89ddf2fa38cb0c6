# win32/system.cmake - what the Windows system gives the whole build
# (cmake/mingw-w64-x86_64.cmake), read by the top CMakeLists.txt before any
# library: the system's GL and GLU behind talv_glu, and how <GL/gl.h> is
# read without <windows.h>. Its sources are win32/CMakeLists.txt's.
add_library(talv_glu INTERFACE)
target_link_libraries(talv_glu INTERFACE glu32 opengl32)
# <GL/gl.h> includes <windows.h> unless these are defined, and the macros
# of <windows.h> (MB_OK, WM_SIZE, VK_ESCAPE, ...) would overwrite the
# platform header's names of the same values. Only this folder's files
# include <windows.h>; these read exactly as its own definitions.
add_compile_definitions(WINAPI=__stdcall CALLBACK=__stdcall APIENTRY=WINAPI
                        "DECLSPEC_IMPORT=__declspec(dllimport)" WINGDIAPI=DECLSPEC_IMPORT)

# What the system can do, for the tests to choose what they run (see
# sdl/system.cmake): Win32 itself, GL 1.x contexts (WGL makes no ES 2.0
# ones), windows (shown: there is no offscreen driver, and Wine's one
# desktop is shared by every test that shows one), threads, googletest's
# capture of the standard streams.
set(TALV_SYSTEM_CAN win32 gl windows shared-desktop threads capture-output)
