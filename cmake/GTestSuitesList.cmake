# Run as a script after a test executable is linked: EXE, OUT, TIMEOUT, WORKDIR.
# Writes one add_test() per suite; small suites share an entry (up to six tests), so that a process
# start is paid for a fair amount of work. The test count is each entry's cost, so that CTest
# starts the largest entries first and keeps the parallel slots busy until the end.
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

# add_entry(<suites>): one entry running the given suites.
macro(add_entry)
  set(entry_suites ${ARGN})
  list(JOIN entry_suites "+" joined)
  set(name "${prefix}.${joined}")
  list(TRANSFORM entry_suites APPEND ".*" OUTPUT_VARIABLE patterns)
  list(JOIN patterns ":" filter)
  set(cost 0)
  foreach(s IN LISTS entry_suites)
    set(c "${count_${s}}")
    # End-to-end suites talk to the emulator over loopback: weigh their tests more.
    if(s MATCHES "E2E|EndToEnd|Host")
      math(EXPR c "${c} * 10")
    endif()
    math(EXPR cost "${cost} + ${c}")
  endforeach()
  string(APPEND content
    "add_test([=[${name}]=] [==[${EXE}]==] [==[--gtest_filter=${filter}]==] --gtest_brief=1)\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${TIMEOUT} COST ${cost} LABELS ${exe_name})\n")
endmacro()

set(group "")
set(group_tests 0)
foreach(suite IN LISTS suites)
  if(count_${suite} GREATER 3 OR suite MATCHES "E2E|EndToEnd|Host")
    add_entry(${suite})
  else()
    list(APPEND group ${suite})
    math(EXPR group_tests "${group_tests} + ${count_${suite}}")
    if(group_tests GREATER_EQUAL 6)
      add_entry(${group})
      set(group "")
      set(group_tests 0)
    endif()
  endif()
endforeach()
if(group)
  add_entry(${group})
endif()
file(WRITE "${OUT}" "${content}")
