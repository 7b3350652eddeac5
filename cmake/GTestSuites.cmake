# One CTest entry per GoogleTest suite, small suites sharing one: a process runs whole suites, so
# a test executable is started once per entry instead of once per test. Entries are named
# <executable without test_>.<Suite>[+<Suite>...]; `ctest -R Suite` picks the entry holding a
# suite, and a single test runs with `bin/<executable> --gtest_filter=Suite.Name`.
#
# cv_discover_suites(<target> [TIMEOUT s]) lists the suites after each link of the target and
# writes the entries into a file that CTest reads.
set(CV_GTEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/GTestSuitesList.cmake)

function(cv_discover_suites target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 900)
  endif()
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -D "EXE=$<TARGET_FILE:${target}>" -D "OUT=${out}" -D "TIMEOUT=${ARG_TIMEOUT}"
            -D "WORKDIR=${CMAKE_CURRENT_BINARY_DIR}" -P ${CV_GTEST_SUITES_SCRIPT}
    DEPENDS ${target} ${CV_GTEST_SUITES_SCRIPT}
    VERBATIM)
  add_custom_target(${target}_suites ALL DEPENDS ${out})
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${out})
endfunction()
