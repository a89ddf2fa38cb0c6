# windows.cmake - how the Windows suite is built and run: googletest built
# for Windows from Debian's sources, the test support, and how the folders'
# test programs run: under Wine through the cross-compiling emulator
# (scripts/wine-run.sh; DISPLAY must name an X server for the GL tests).
# Which tests they hold is the system's capabilities' (tests/CMakeLists.txt).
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

# The tests that show windows and type keys share Wine's one desktop: keys
# go to the window in front, so two such tests at once could take each
# other's keys. They hold this lock (the golden frames' too); the rest run
# beside them.
set(TALV_WINE_DESKTOP_LOCK wine_desktop)

# talv_system_test_program(TARGET [SHOWS_WINDOWS]): how a folder's test
# program is built and discovered here.
function(talv_system_test_program target)
  cmake_parse_arguments(ARG "SHOWS_WINDOWS" "" "" ${ARGN})
  set(lock "")
  if(ARG_SHOWS_WINDOWS)
    set(lock PROPERTIES RESOURCE_LOCK ${TALV_WINE_DESKTOP_LOCK})
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform)
  # M_PI and its kin, which glibc's <cmath> gives without asking.
  target_compile_definitions(${target} PRIVATE _USE_MATH_DEFINES)
  # Test discovery runs the program under Wine too; the first run in a
  # fresh build makes the Wine prefix (about half a minute).
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    ${lock})
endfunction()

macro(talv_system_tests)
  # The audio library without a sound output: the same tests with Wine's sound
  # server out of reach (the suite's own is a null sink, where they take the
  # device path). Wine then finds no output, as on a machine without sound.
  add_test(NAME AudioLibrary.WithoutADevice
    COMMAND ${CMAKE_COMMAND} -E env PULSE_SERVER=unix:/nonexistent/talvenhold
            ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh $<TARGET_FILE:talv_platform_tests>
            --gtest_filter=AudioLibraryTest.*:SilentOutput.*)
  set_tests_properties(AudioLibrary.WithoutADevice PROPERTIES
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PASS_REGULAR_EXPRESSION "\\[       OK \\] AudioLibraryTest.WithoutADeviceInitFailsAndNothingPlays"
    FAIL_REGULAR_EXPRESSION "FAILED")

  add_subdirectory(capture)  # the golden frames
endmacro()
