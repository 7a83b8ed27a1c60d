# The test programs' own code (test bodies, GoogleTest's assertions and mocks) is compiled for
# build time: the optimiser and the debug information of its templates take most of a test
# program's compile time, and its speed hardly shows in a test, whose time goes to the engine
# and the libraries it calls. Those keep their own flags (the shipped libraries and the engine
# are compiled as in any build), and so do the tests' static helper libraries (the engine
# fixture, the binaural measures).
# - g++: -Og -g1, quick code with the line tables and function names every backtrace needs
#   (a failing assertion's, valgrind's, a sanitizer's), without the variables' descriptions:
#   the library's suite compiles in 8 s instead of 26 s (-Og alone: 14 s).
# - clang: -O0; clang's -O1 costs nearly what -O2 does (the engine's main suite under ASan:
#   8 s instead of 25 s). Unoptimised code also keeps every local variable visible to ASan.
# A Debug build keeps its own flags: unoptimised, with full debug information.
function(vexa_optimize_tests_for_build_time)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(flags -Og -g1)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(flags -O0)
  else()
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE
      "$<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:${flags}>")
  endforeach()
endfunction()
