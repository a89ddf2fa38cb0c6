# web.cmake - how the web build's suite is built and run: googletest built by
# emscripten from Debian's sources, the test support, and the folders' test
# programs, which ctest runs under node through the cross-compiling emulator
# (cmake/emscripten.cmake); then the page, the show in it and its golden
# frames in headless Chromium, and the show with its golden frames in
# Firefox and WebKit. Which tests the programs hold is the system's
# capabilities' (tests/CMakeLists.txt).
# Included from tests/CMakeLists.txt when EMSCRIPTEN, after
# talv_test_support is declared.

set(TALV_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "googletest's sources")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${TALV_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

target_sources(talv_test_support PRIVATE support/system_posix.cpp)
target_link_libraries(talv_test_support PUBLIC talv_platform talv_platform_doubles gtest)

# talv_system_test_program(TARGET [SHOWS_WINDOWS]): how a folder's test
# program is linked and run here. Node's own filesystem in place of the
# compiler's in-memory one, and the program's exit code as node's. The
# module is compiled at once, not fetched: this compiler's loader takes
# node's fetch for a browser's and fails on a file path.
# The GL calls of the libraries end the program with their name: node has
# no GL (support/web_no_gl.js). Nor Web Audio: the sound device's tests give
# it a double of the page's AudioContext (support/web_audio_double.js).
function(talv_system_test_program target)
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0
                      --js-library ${CMAKE_CURRENT_SOURCE_DIR}/support/web_no_gl.js
                      --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/support/web_audio_double.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_CURRENT_SOURCE_DIR}/support/web_no_gl.js
               ${CMAKE_CURRENT_SOURCE_DIR}/support/web_audio_double.js)
  add_dependencies(${target} content)  # the music stream's tests play its music
  # One at a time: getpid is the same number in every program this compiler
  # makes, so the scratch and fixture folders the test support names after it
  # would be shared by two of these programs running at once.
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES RESOURCE_LOCK talv_web_process_id)
endfunction()

macro(talv_system_tests)
  # The content check called directly on a copy of the content set: the web
  # build has no contentcheck program, so the file's tests that run it stay out.
  add_executable(talv_web_contentcheck_tests contentcheck/contentcheck_test.cpp)
  target_link_libraries(talv_web_contentcheck_tests PRIVATE talv_checking talv_driver talv_effects talv_scene
                        talv_display talv_geometry talv_platform talv_test_support)
  target_include_directories(talv_web_contentcheck_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/platform)
  target_link_options(talv_web_contentcheck_tests PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sWASM_ASYNC_COMPILATION=0
                      --js-library ${CMAKE_CURRENT_SOURCE_DIR}/support/web_no_gl.js)
  set_property(TARGET talv_web_contentcheck_tests APPEND PROPERTY LINK_DEPENDS
               ${CMAKE_CURRENT_SOURCE_DIR}/support/web_no_gl.js)
  add_dependencies(talv_web_contentcheck_tests content)
  gtest_discover_tests(talv_web_contentcheck_tests
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_FILTER ContentCheck.LeavesTheProcessAsItFoundIt
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES RESOURCE_LOCK talv_web_process_id)

  # The golden frames drawn in the browser: a module the page makes, playing
  # the show on the step timer and handing the page thumbnails of the moments
  # it asks for (web/frames.cpp). Its folder is a site like the show's own,
  # the module under the show's names, so the page runs it as it runs the show.
  set(talv_web_frames_site ${CMAKE_BINARY_DIR}/frames-web)
  add_executable(talv_web_frames web/frames.cpp ${PROJECT_SOURCE_DIR}/tools/common/picture.cpp)
  target_include_directories(talv_web_frames PRIVATE ${PROJECT_SOURCE_DIR}/tools)
  target_link_libraries(talv_web_frames PRIVATE talv_playback talv_driver)
  talv_web_module(talv_web_frames)
  set_target_properties(talv_web_frames PROPERTIES OUTPUT_NAME talvenhold)
  talv_web_site(talv_web_frames talvenhold ${talv_web_frames_site})

  # The page's tests in headless Chromium (Debian's chromium, software WebGL),
  # driven by scripts/web/chromium.js over the DevTools protocol; node's own
  # test runner reports each case.
  function(talv_web_page_test name script)
    add_test(NAME ${name} COMMAND ${TALV_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/${script})
    set_tests_properties(${name} PROPERTIES TIMEOUT 120)
  endfunction()
  talv_web_page_test(WebDriver.DrivesTheBrowserOnAServedPage driver_test.js)
  talv_web_page_test(WebPage.StatesAroundAStubOfTheShow page_test.js)
  # The real show in the page, and its golden frames.
  function(talv_web_show_test name script timeout)
    add_test(NAME ${name} COMMAND ${TALV_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/${script})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${timeout}
      ENVIRONMENT "TALV_WEB_SITE=${CMAKE_BINARY_DIR}/talvenhold-web;TALV_WEB_FRAMES_SITE=${talv_web_frames_site};TALV_SOURCE_DIR=${PROJECT_SOURCE_DIR};TALV_CONTENT_DIR=${TALV_CONTENT_FROM}")
  endfunction()
  talv_web_show_test(WebShow.InThePage show_test.js 300)
  talv_web_show_test(WebShow.GoldenFrames golden_test.js 300)
  talv_web_show_test(WebShow.AsAPlayer player_test.js 600)
  # The same page in Firefox and in WebKit, each headed on an X server of its
  # own (headless Firefox gets no WebGL without a GPU; MiniBrowser has no
  # headless mode) with a sound server of its own.
  foreach(engine firefox webkit)
    add_test(NAME WebEngines.ShowInThePage_${engine}
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/with-null-sound.sh xvfb-run -a -s "-screen 0 1280x800x24"
              ${TALV_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/engines_test.js ${engine})
    set_tests_properties(WebEngines.ShowInThePage_${engine} PROPERTIES TIMEOUT 400
      ENVIRONMENT "TALV_WEB_SITE=${CMAKE_BINARY_DIR}/talvenhold-web;TALV_WEB_FRAMES_SITE=${talv_web_frames_site};TALV_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  endforeach()

  # The sound device under a real browser's Web Audio: a program that plays the
  # content's music through the audio library, yielding to the browser between
  # frames as the show does (Asyncify), in a test page of its own
  # (web/fixtures/audio_page.html), both put in one folder that
  # web/audio_test.js serves to headless Chromium.
  set(talv_audio_page ${CMAKE_CURRENT_BINARY_DIR}/audio_page)
  add_executable(talv_web_audio_page web/audio_page.cpp)
  target_link_libraries(talv_web_audio_page PRIVATE talv_audio)
  set_target_properties(talv_web_audio_page PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${talv_audio_page})
  target_link_options(talv_web_audio_page PRIVATE -sASYNCIFY -sENVIRONMENT=web
                      "SHELL:--preload-file ${CMAKE_BINARY_DIR}/bin/data/matrix2.voc@/data/matrix2.voc")
  set_property(TARGET talv_web_audio_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/bin/data/matrix2.voc)
  add_dependencies(talv_web_audio_page content)
  configure_file(web/fixtures/audio_page.html ${talv_audio_page}/index.html COPYONLY)
  add_test(NAME WebAudio.PlaysTheMusicAtTheContextsPaceInTheBrowser
    COMMAND ${TALV_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/audio_test.js ${talv_audio_page})
  set_tests_properties(WebAudio.PlaysTheMusicAtTheContextsPaceInTheBrowser PROPERTIES TIMEOUT 120)

  # The frame-time bench in the browser: capture's bench (capture_bench in
  # tools/capture) in a module of its own (web/bench_page.cpp) on a test
  # page of its own (web/fixtures/bench_page.html), both put in one folder
  # that scripts/web/bench.js (make web-bench) and web/bench_test.js serve to
  # headless Chromium. Not the show's page.
  set(talv_bench_page ${CMAKE_BINARY_DIR}/bench-web)
  add_executable(talv_web_bench web/bench_page.cpp)
  target_link_libraries(talv_web_bench PRIVATE capture_bench)
  target_link_options(talv_web_bench PRIVATE --profiling-funcs)  # function names in a profile of the page
  talv_web_module(talv_web_bench)
  set_target_properties(talv_web_bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${talv_bench_page})
  configure_file(web/fixtures/bench_page.html ${talv_bench_page}/index.html COPYONLY)
  add_test(NAME WebBench.TheBenchPageReportsEverySegmentItPlays
    COMMAND ${TALV_NODE} ${CMAKE_CURRENT_SOURCE_DIR}/web/bench_test.js ${talv_bench_page})
  set_tests_properties(WebBench.TheBenchPageReportsEverySegmentItPlays PROPERTIES TIMEOUT 180)
endmacro()
