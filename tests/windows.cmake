# windows.cmake - the Windows test suite: googletest built for Windows from
# Debian's sources, the test support, and the test programs, which ctest
# runs under Wine through the cross-compiling emulator
# (scripts/wine-run.sh; DISPLAY must name an X server for the GL tests).
# Included from tests/CMakeLists.txt on WIN32, after talv_test_support is
# declared.

# googletest from Debian's googletest package, built with the same (posix
# thread) compilers and linked statically like the programs.
set(TALV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "googletest's sources")
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TALV_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

target_sources(talv_test_support PRIVATE support/system_win32.cpp)
target_link_libraries(talv_test_support PUBLIC talv_platform talv_platform_doubles gtest talv_glu)

# Every Windows test program, with its sources (relative to tests/). A
# program lists the Win32 stand-ins' own tests and the portable tests that
# build and pass on Windows unchanged; Linux-only tests (SDL, X11, named
# pipes) stay out.
set(talv_windows_platform_tests
  # The Win32 stand-ins.
  platform/win32_bitmap_test.cpp
  platform/win32_boxes_test.cpp
  platform/win32_files_test.cpp
  platform/win32_process_test.cpp
  platform/win32_window_test.cpp
  # Portable.
  platform/audio_library_test.cpp
  platform/music_scan_test.cpp
  platform/music_stream_test.cpp
  platform/bitmap_test.cpp
  platform/doubles_test.cpp
  platform/file_info_test.cpp
  platform/frame_pacing_test.cpp
  platform/gl_context_test.cpp
  platform/names_test.cpp
  platform/platform_test.cpp
  platform/window_cases_test.cpp   # what both systems' windows share
  platform/window_messages.cpp)
# Not here: text_file_test (a named pipe among files), content_file_test
# (named pipes), window_test, audio_test and dialog_test (SDL and X11).

# The portable tests of the layers above the platform, unchanged: geometry,
# scene (drawn on WGL's Mesa), effects and playback. Not here: the tests that
# run Linux programs through a POSIX shell (meshdump_tool_test), open a
# named pipe (reader_3ds_test) or expect the dump's text with LF line ends,
# where Windows writes CR LF (mesh_dump_test), and the display and driver
# folders, whose tests use SDL, setenv or named pipes.
set(talv_windows_portable_tests
  effects/particles_test.cpp
  effects/wave_grid_test.cpp
  geometry/check_3ds_names_test.cpp
  geometry/check_3ds_test.cpp
  geometry/mesh_test.cpp
  geometry/reader_lwo_test.cpp
  geometry/vector_test.cpp
  playback/show_player_test.cpp
  playback/silent_audio_test.cpp
  playback/viewer_test.cpp
  scene/billboard_test.cpp
  scene/deformers_test.cpp
  scene/loader_test.cpp
  scene/render_draw_test.cpp
  scene/render_state_test.cpp
  scene/scene_model_test.cpp)
# The golden-frame test's program (tests/capture).

# The tests that show windows and type keys share Wine's one desktop: keys
# go to the window in front, so two such tests at once could take each
# other's keys. They hold this lock (the golden frames' too); the rest run
# beside them.
set(TALV_WINE_DESKTOP_LOCK wine_desktop)

# talv_windows_test_program(NAME [SHOWS_WINDOWS] SOURCES...)
function(talv_windows_test_program name)
  cmake_parse_arguments(ARG "SHOWS_WINDOWS" "" "" ${ARGN})
  set(lock "")
  if(ARG_SHOWS_WINDOWS)
    set(lock PROPERTIES RESOURCE_LOCK ${TALV_WINE_DESKTOP_LOCK})
  endif()
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE talv_playback talv_checking talv_driver talv_effects
                        talv_scene talv_display talv_geometry talv_platform talv_test_support)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform)
  # M_PI and its kin, which glibc's <cmath> gives without asking.
  target_compile_definitions(${name} PRIVATE _USE_MATH_DEFINES)
  # Test discovery runs the program under Wine too; the first run in a
  # fresh build makes the Wine prefix (about half a minute).
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ${lock})
endfunction()

talv_windows_test_program(talv_windows_platform_tests SHOWS_WINDOWS ${talv_windows_platform_tests})
talv_windows_test_program(talv_windows_portable_tests ${talv_windows_portable_tests})

# The audio library without a sound output: the same tests with Wine's sound
# server out of reach (the suite's own is a null sink, where they take the
# device path). Wine then finds no output, as on a machine without sound.
add_test(NAME AudioLibrary.WithoutADevice
  COMMAND ${CMAKE_COMMAND} -E env PULSE_SERVER=unix:/nonexistent/talvenhold
          ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh $<TARGET_FILE:talv_windows_platform_tests>
          --gtest_filter=AudioLibraryTest.*:SilentOutput.*)
set_tests_properties(AudioLibrary.WithoutADevice PROPERTIES
  WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
  PASS_REGULAR_EXPRESSION "\\[       OK \\] AudioLibraryTest.WithoutADeviceInitFailsAndNothingPlays"
  FAIL_REGULAR_EXPRESSION "FAILED")

add_subdirectory(capture)  # the golden frames
