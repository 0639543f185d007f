# Run after a test binary is linked: lists its tests and writes one CTest test per test
# suite (the suite's tests run in one process, in their own order), so that CTest starts a
# process per suite rather than per test. Start-up of a sanitizer build's binary is much of
# a short test's time.
#   cmake -D EXE=<binary> -D PREFIX=<name prefix> -D OUT=<file> -D WORKDIR=<dir>
#         -D SOURCE_DIR=<dir> -D LABELS=<labels> -P GTestSuites.cmake
execute_process(COMMAND "${EXE}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKDIR}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${rc}): ${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  # Suite lines start in the first column and end with "." (a comment may follow).
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(suite "${CMAKE_MATCH_1}")
    if(suite MATCHES "^DISABLED_" OR suite MATCHES "/DISABLED_")
      continue()
    endif()
    # The suites expect the neutral locale's number, date and calendar settings whatever the
    # user's locale is (a Russian one writes "3,14" and starts the week on Monday); the tests
    # of a locale set it themselves.
    string(APPEND script
      "add_test([==[${PREFIX}${suite}]==] [==[${EXE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${PREFIX}${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] "
      "ENVIRONMENT [==[LORM_SOURCE_DIR=${SOURCE_DIR};LC_ALL=C]==]")
    if(LABELS)
      string(APPEND script " LABELS [==[${LABELS}]==]")
    endif()
    string(APPEND script ")\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${script}")
