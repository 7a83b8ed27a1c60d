# The test programs' own code (test bodies, GoogleTest's assertions and mocks) is optimised for
# build time: the optimiser spends most of a test program's compile time on it, and its speed
# hardly shows in a test, whose time goes to the engine and the libraries it calls. Those keep
# their own flags (the shipped libraries and the engine are compiled as in any build), and so
# do the tests' static helper libraries (the engine fixture, the binaural measures).
# - g++: -Og, which keeps the code debuggable and quick (the library's suite compiles in 14 s
#   instead of 26 s).
# - clang: -O0; clang's -O1 costs nearly what -O2 does (the engine's main suite under ASan:
#   8 s instead of 25 s). Unoptimised code also keeps every local variable visible to ASan.
# A Debug build is unoptimised already.
function(vexa_optimize_tests_for_build_time)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(level -Og)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(level -O0)
  else()
    return()
  endif()
  foreach(target IN LISTS ARGN)
    target_compile_options(${target} PRIVATE
      $<$<AND:$<COMPILE_LANGUAGE:CXX>,$<NOT:$<CONFIG:Debug>>>:${level}>)
  endforeach()
endfunction()
