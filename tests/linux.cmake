# linux.cmake - how the Linux suite is built and run: Debian's googletest,
# the programs headless (their entry, support/test_main.cpp: GL on Mesa's
# llvmpipe through SDL's offscreen driver, audio to SDL's dummy driver), and
# the tests of the Linux build beyond the folders' programs: the program
# under a Wayland compositor, the GL subset's compile checks, the audio
# library on and off a sound server, and the tools' tests. Included from
# tests/CMakeLists.txt, after talv_test_support is declared.

find_package(GTest REQUIRED)
target_sources(talv_test_support PRIVATE
  support/system_posix.cpp
  support/x_server.cpp)
target_link_libraries(talv_test_support PUBLIC talv_platform talv_platform_doubles
                      GTest::gtest talv_glu)

function(talv_system_test_program target)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

macro(talv_system_tests)
  # The program itself in full screen under a Wayland compositor (weston on a
  # private Xvfb): its picture centred 4:3 with black pillars.
  add_test(NAME WaylandFullScreen.ThePictureIsCentredWithBlackPillars
    COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/display/wayland_fullscreen.sh $<TARGET_FILE:talvenhold>)
  # The same through the GL layer over ES 2.0 (Wayland's EGL context).
  add_test(NAME WaylandFullScreen.ThroughTheLayerThePictureIsCentredWithBlackPillars
    COMMAND ${CMAKE_COMMAND} -E env TALV_GL=es2
            bash ${CMAKE_CURRENT_SOURCE_DIR}/display/wayland_fullscreen.sh $<TARGET_FILE:talvenhold>)
  # A compositor or program that hangs fails the test rather than the suite.
  set_tests_properties(WaylandFullScreen.ThePictureIsCentredWithBlackPillars
                       WaylandFullScreen.ThroughTheLayerThePictureIsCentredWithBlackPillars PROPERTIES TIMEOUT 120)
  # A call outside the subset does not compile in drawing code (and the same
  # file calling only the subset does).
  add_test(NAME FixedGl.ACallOutsideTheSubsetDoesNotCompile
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -I${PROJECT_SOURCE_DIR}/src
            ${CMAKE_CURRENT_SOURCE_DIR}/fixedgl/outside_subset.cpp)
  set_tests_properties(FixedGl.ACallOutsideTheSubsetDoesNotCompile PROPERTIES
    PASS_REGULAR_EXPRESSION "glLineWidth.* was not declared")
  add_test(NAME FixedGl.TheSameFileWithinTheSubsetCompiles
    COMMAND ${CMAKE_CXX_COMPILER} -std=c++20 -fsyntax-only -DWITHIN_THE_SUBSET -I${PROJECT_SOURCE_DIR}/src
            ${CMAKE_CURRENT_SOURCE_DIR}/fixedgl/outside_subset.cpp)
  # The audio library without a sound output (SDL's one driver a sound server
  # that is not there), and on a real sound server: a private PulseAudio whose
  # only output is a null sink. The suite's other runs play on SDL's dummy
  # driver.
  add_test(NAME AudioLibrary.WithoutADevice
    COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=pulseaudio PULSE_SERVER=unix:/nonexistent/talvenhold
            $<TARGET_FILE:talv_platform_tests> --gtest_filter=AudioLibraryTest.*:SilentOutput.*)
  set_tests_properties(AudioLibrary.WithoutADevice PROPERTIES
    PASS_REGULAR_EXPRESSION "\\[       OK \\] AudioLibraryTest.WithoutADeviceInitFailsAndNothingPlays"
    FAIL_REGULAR_EXPRESSION "FAILED")
  add_test(NAME AudioLibrary.OnASoundServer
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-null-sound.sh
            ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=pulseaudio
            $<TARGET_FILE:talv_platform_tests> --gtest_filter=AudioLibraryTest.*:SdlAudioDevice.*)
  set_tests_properties(AudioLibrary.OnASoundServer PROPERTIES
    PASS_REGULAR_EXPRESSION "\\[       OK \\] AudioLibraryTest.PositionFollowsWhatIsPlayedAndSeeksPausesAndResumes"
    FAIL_REGULAR_EXPRESSION "FAILED")
  # The music stream's tests write Ogg Vorbis signals of known shape.
  pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
  target_link_libraries(talv_platform_tests PRIVATE PkgConfig::SNDFILE)
  # The tools' tests, each folder with its own list and dependencies.
  add_subdirectory(capture)
  add_subdirectory(common)
  add_subdirectory(contentcheck)
  add_subdirectory(contentgen)
  add_subdirectory(package)
  add_subdirectory(preview)
endmacro()
