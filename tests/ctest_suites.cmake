# Read by CTest as it starts (TEST_INCLUDE_FILES): one test per GoogleTest
# suite of each test binary, so that a suite's cases share one process. A
# process start costs more than most cases under the sanitizers (loading and
# registering a test binary takes most of a CPU-second there), and a suite's
# own fixtures (SetUpTestSuite) are then made once, not once per case. A
# parameterized suite ("Instance/Suite") keeps a test per case: each of its
# cases is a whole run of its own (a screen, a manager) and they balance
# better apart.
#
# Set by the generated file that includes this one: qelm_test_binaries (the
# test binaries' paths), qelm_env (the tests' environment).
#
# Suites whose names begin with "X" talk to the X server of $DISPLAY (they
# skip without one); they share it, so they run one at a time. Where CTest is
# given X servers to hand out (scripts/test names their resource file in
# QELM_X_SERVERS_SPEC and passes it as --resource-spec-file), each such test
# takes one of its own instead, and they run side by side. The other tests get
# no display: a window-mode run of the binary among them would otherwise talk
# to the X tests' server (font path, connections) while they draw.

# Marks an X test as needing a server, and every other test as having none;
# cost orders a run's start (CTest starts the costliest first, so that the
# long ones do not run alone at the end): cases, ten for each X case, which
# starts a viewer.
function(qelm_add_suite_test name binary filter suite cases)
  add_test("${name}" "${binary}" "--gtest_filter=${filter}")
  set(cost ${cases})
  if(suite MATCHES "^X")
    math(EXPR cost "${cases} * 10")
    if(DEFINED ENV{QELM_X_SERVERS_SPEC})
      set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${qelm_env}" RESOURCE_GROUPS x_servers:1)
    else()
      set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${qelm_env}" RESOURCE_LOCK x_server)
    endif()
  else()
    set_tests_properties("${name}" PROPERTIES ENVIRONMENT "${qelm_env};DISPLAY=")
  endif()
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endfunction()

foreach(binary ${qelm_test_binaries})
  if(NOT EXISTS "${binary}")
    continue()  # a tree that does not build the test binaries (the fuzz tree)
  endif()
  execute_process(COMMAND "${binary}" --gtest_list_tests
                  OUTPUT_VARIABLE listing RESULT_VARIABLE listed ERROR_QUIET
                  TIMEOUT 120)
  if(NOT listed EQUAL 0)
    add_test("${binary}_listing" "${binary}" --gtest_list_tests)  # fails, and says why
    continue()
  endif()
  # A suite line "Name." (a parameterized one "Instance/Name."), then its
  # cases indented, each maybe followed by a "# GetParam() = ..." comment.
  # The line after the last case closes the last suite.
  # (A parameter's text may hold list separators: they go first.)
  string(REGEX REPLACE "[][;]" "_" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}\n.")
  set(suite "")
  set(cases 0)
  foreach(line IN LISTS lines)
    if(line MATCHES "^  ([A-Za-z0-9_/]+)")
      set(case "${suite}.${CMAKE_MATCH_1}")
      math(EXPR cases "${cases} + 1")
      if(suite MATCHES "/")
        # A parameterized case: each a whole run of its own, worth twenty.
        qelm_add_suite_test("${case}" "${binary}" "${case}" "${suite}" 20)
      endif()
      continue()
    endif()
    if(cases GREATER 0 AND NOT suite MATCHES "/")
      qelm_add_suite_test("${suite}" "${binary}" "${suite}.*" "${suite}" ${cases})
    endif()
    set(suite "")
    set(cases 0)
    if(line MATCHES "^([A-Za-z0-9_/]+)\\.( .*)?$")
      set(suite "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endforeach()
