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

# cv_netns_test(<target> <folder> [DEPS ...]): a GoogleTest executable from tests/<folder> whose suites
# form one CTest entry, run in a private network namespace by scripts/netns-run.sh. Where the namespace
# cannot be made the tests skip, and the entry reports skipped.
function(cv_netns_test target folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  cv_unity_sources(srcs ${target} ${srcs})
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} cv_test_support GTest::gmock GTest::gtest)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  string(REGEX REPLACE "^test_" "" prefix "${target}")
  add_test(NAME ${prefix}.NetworkNamespace
           COMMAND ${CMAKE_SOURCE_DIR}/scripts/netns-run.sh $<TARGET_FILE:${target}>
           WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${prefix}.NetworkNamespace PROPERTIES TIMEOUT 900 COST 200 LABELS ${target}
                       SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()
