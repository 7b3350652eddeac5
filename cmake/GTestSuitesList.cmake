# Run as a script after a test executable is linked: EXE, OUT, TIMEOUT, WORKDIR.
# Writes one add_test() per group of suites: a process start (a second of CPU for a sanitized
# executable) is paid for a fair amount of work, about sixty unit tests or six end-to-end tests per
# entry. The weighted test count is each entry's cost, so that CTest starts the largest entries
# first and keeps the parallel slots busy until the end.
execute_process(COMMAND "${EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}):\n${listing}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
set(suite "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set(count_${suite} 0)
  elseif(line MATCHES "^  [^ ]" AND suite)
    math(EXPR count_${suite} "${count_${suite}} + 1")
  endif()
endforeach()

get_filename_component(exe_name "${EXE}" NAME)
string(REGEX REPLACE "^test_" "" prefix "${exe_name}")
set(content "# Generated from ${exe_name} --gtest_list_tests\n")

# The weight of a suite: its test count, end-to-end tests (over loopback to the emulator) ten each.
macro(suite_weight name out)
  set(${out} "${count_${name}}")
  if("${name}" MATCHES "E2E|EndToEnd|Host")
    math(EXPR ${out} "${${out}} * 10")
  endif()
endmacro()

# add_entry(<suites>): one entry running the given suites.
macro(add_entry)
  set(entry_suites ${ARGN})
  list(JOIN entry_suites "+" joined)
  set(name "${prefix}.${joined}")
  list(TRANSFORM entry_suites APPEND ".*" OUTPUT_VARIABLE patterns)
  list(JOIN patterns ":" filter)
  set(cost 0)
  foreach(s IN LISTS entry_suites)
    suite_weight("${s}" c)
    math(EXPR cost "${cost} + ${c}")
  endforeach()
  string(APPEND content
    "add_test([=[${name}]=] [==[${EXE}]==] [==[--gtest_filter=${filter}]==] --gtest_brief=1)\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${TIMEOUT} COST ${cost} LABELS ${exe_name})\n")
endmacro()

set(group "")
set(group_cost 0)
foreach(suite IN LISTS suites)
  suite_weight("${suite}" weight)
  list(APPEND group ${suite})
  math(EXPR group_cost "${group_cost} + ${weight}")
  if(group_cost GREATER_EQUAL 60)
    add_entry(${group})
    set(group "")
    set(group_cost 0)
  endif()
endforeach()
if(group)
  add_entry(${group})
endif()
file(WRITE "${OUT}" "${content}")
