# Run after each link of a GoogleTest program (cmake -P): writes one ctest test per
# test source file of the program ("<prefix><file name without extension>"), which runs
# that file's tests alone with --gtest_filter. A process per file instead of one per
# test; a failing file's output names each failing test ("[  FAILED  ] Suite.Test").
#   -DPROGRAM=<the test program> -DOUTPUT=<ctest file to write> -DPREFIX=<name prefix>
#   -DLABELS=<ctest labels> -DTIMEOUT=<seconds per file> -DWORKING_DIRECTORY=<dir>
set(listing "${OUTPUT}.list.json")
execute_process(
  COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_output=json:${listing}"
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS "${listing}")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${output}${errors}")
endif()
file(READ "${listing}" json)

# file -> the filter patterns of its tests: "Suite.*" for a suite that lives in one
# file, "Suite.Test" for each test of a suite spread over several.
set(files "")
string(JSON suite_count LENGTH "${json}" testsuites)
math(EXPR last_suite "${suite_count} - 1")
foreach(s RANGE ${last_suite})
  string(JSON suite GET "${json}" testsuites ${s} name)
  string(JSON test_count LENGTH "${json}" testsuites ${s} testsuite)
  math(EXPR last_test "${test_count} - 1")
  set(suite_files "")
  set(suite_tests "")
  foreach(t RANGE ${last_test})
    string(JSON test GET "${json}" testsuites ${s} testsuite ${t} name)
    string(JSON path GET "${json}" testsuites ${s} testsuite ${t} file)
    get_filename_component(stem "${path}" NAME_WE)
    string(MAKE_C_IDENTIFIER "${stem}" key)
    list(APPEND suite_files "${key}")
    list(APPEND suite_tests "${key}|${suite}.${test}")
    set(stem_${key} "${stem}")
  endforeach()
  list(REMOVE_DUPLICATES suite_files)
  list(LENGTH suite_files spread)
  if(spread EQUAL 1)
    list(APPEND patterns_${suite_files} "${suite}.*")
  else()
    foreach(entry IN LISTS suite_tests)
      string(REPLACE "|" ";" entry "${entry}")
      list(GET entry 0 key)
      list(GET entry 1 name)
      list(APPEND patterns_${key} "${name}")
    endforeach()
  endif()
  list(APPEND files ${suite_files})
endforeach()
list(REMOVE_DUPLICATES files)
list(SORT files)

set(script "# Written by GTestSuites.cmake after the link of ${PROGRAM}; do not edit.\n")
foreach(key IN LISTS files)
  set(name "${PREFIX}${stem_${key}}")
  string(REPLACE ";" ":" filter "${patterns_${key}}")
  string(APPEND script
    "add_test([==[${name}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${filter}]==] --gtest_color=no)\n"
    "set_tests_properties([==[${name}]==] PROPERTIES LABELS [==[${LABELS}]==] TIMEOUT ${TIMEOUT}"
    " WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
    # A filter that matches nothing passes in gtest: a renamed suite must not.
    " FAIL_REGULAR_EXPRESSION [==[\\[  PASSED  \\] 0 tests]==])\n")
endforeach()
if(NOT files)
  string(APPEND script "add_test([==[${PREFIX}NO_TESTS]==] false)\n")
endif()
file(WRITE "${OUTPUT}.new" "${script}")
# Replaced in one step, so a ctest run beside a rebuild reads a whole file.
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
