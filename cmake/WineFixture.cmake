# The Wine server a test suite shares. Tests whose command runs Wine require
# the CTest fixture wine_server: its setup test boots the build tree's prefix
# under a persistent Wine server before the first of them, its cleanup test
# stops the server after the last (cmake/wine-server.sh). The window tests
# run on a prefix and X display of their own and require wine_display too.
# A json check (cmake/check-wine-fixture.py) fails when a test that runs Wine
# lacks the fixture.

# tw_wine_fixture(<tests...> [DISPLAY])
# Marks tests whose command runs Wine (a Windows executable through
# CMAKE_CROSSCOMPILING_EMULATOR, or the window tests' runner with DISPLAY).
# Does nothing on builds whose tests do not run under Wine.
function(tw_wine_fixture)
  cmake_parse_arguments(ARG "DISPLAY" "" "" ${ARGN})
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    return()
  endif()
  set(fixtures wine_server)
  _tw_wine_fixture_tests(wine_server ${CMAKE_BINARY_DIR}/wineprefix "")
  if(ARG_DISPLAY)
    list(APPEND fixtures wine_display)
    _tw_wine_fixture_tests(wine_display ${CMAKE_BINARY_DIR}/wineprefix-display --display)
  endif()
  set_property(TEST ${ARG_UNPARSED_ARGUMENTS} APPEND PROPERTY FIXTURES_REQUIRED ${fixtures})
endfunction()

# The setup and cleanup tests of one fixture, added with its first user.
function(_tw_wine_fixture_tests fixture prefix option)
  get_property(added GLOBAL PROPERTY tw_wine_fixture_${fixture})
  if(added)
    return()
  endif()
  set_property(GLOBAL PROPERTY tw_wine_fixture_${fixture} ON)
  set(script ${PROJECT_SOURCE_DIR}/cmake/wine-server.sh)
  add_test(NAME ${fixture}_start COMMAND sh ${script} start ${prefix} ${option})
  add_test(NAME ${fixture}_stop COMMAND sh ${script} stop ${prefix})
  set_tests_properties(${fixture}_start PROPERTIES FIXTURES_SETUP ${fixture} TIMEOUT 300)
  set_tests_properties(${fixture}_stop PROPERTIES FIXTURES_CLEANUP ${fixture} TIMEOUT 120)
  if(fixture STREQUAL wine_server)
    find_package(Python3 COMPONENTS Interpreter)
    if(Python3_Interpreter_FOUND)
      add_test(NAME wine_fixture_check
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/check-wine-fixture.py
                ${CMAKE_CTEST_COMMAND} ${CMAKE_BINARY_DIR})
    endif()
  endif()
endfunction()
