# Run as a script after a test executable is linked: EXE, OUT, TIMEOUT, WORKDIR.
# Writes one add_test() per suite, with the suite's test count as its cost, so that CTest starts
# the largest suites first and keeps the parallel slots busy until the end.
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
foreach(suite IN LISTS suites)
  set(name "${prefix}.${suite}")
  set(cost "${count_${suite}}")
  # End-to-end suites talk to the emulator over loopback: weigh their tests more.
  if(suite MATCHES "E2E|EndToEnd|Host")
    math(EXPR cost "${cost} * 10")
  endif()
  string(APPEND content
    "add_test([=[${name}]=] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==] --gtest_brief=1)\n"
    "set_tests_properties([=[${name}]=] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] TIMEOUT ${TIMEOUT} COST ${cost} LABELS ${exe_name})\n")
endforeach()
file(WRITE "${OUT}" "${content}")
