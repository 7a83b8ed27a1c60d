# vexa_add_gtest_suite(<target>): registers the tests of a GoogleTest program of the library's
# suites. In a native build each test is a ctest of its own, discovered when ctest runs. Under
# qemu (a cross build) or a sanitizer, where starting the program costs far more than its tests
# take (the library's 187 tests run in 7 ms; each of them a process under qemu, 0.2 s), the
# program is one ctest that runs all its tests in one process, as the engine's suites are.
include(GoogleTest)
function(vexa_add_gtest_suite target)
  if(CMAKE_CROSSCOMPILING OR VEXA_SANITIZED)
    add_test(NAME ${target} COMMAND ${target})
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
