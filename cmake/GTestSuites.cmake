# One CTest entry per GoogleTest suite: a process runs a whole suite, so a test executable is
# started once per suite instead of once per test. `ctest -R Suite` picks a suite; a single test
# runs with `bin/<executable> --gtest_filter=Suite.Name`. Entries are named <executable without test_>.<Suite>.
#
# cv_discover_suites(<target> [TIMEOUT s]) lists the suites after each link and writes the
# entries into a file that CTest reads.
set(CV_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesList.cmake)

function(cv_discover_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D "EXE=$<TARGET_FILE:${target}>" -D "OUT=${out}" -D "TIMEOUT=${ARG_TIMEOUT}"
            -D "WORKDIR=${CMAKE_CURRENT_BINARY_DIR}" -P ${CV_GTEST_SUITES_SCRIPT}
    BYPRODUCTS ${out}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${out})
endfunction()
