# GoogleTest's header, precompiled once per build and reused by every test program: parsing it
# took most of a small test file's compile time (a file of one test compiles in 2.1 s under
# ASan, 0.8 s with the header precompiled; with g++ at -Og, 2.2 s and 0.6 s). The header is
# compiled by a target of its own with the flags every test program shares (the build type's,
# the sanitizer's, the tests' optimisation level and warnings, GoogleTest's definitions): a
# program's own definitions stay out of it, as the compilers require of a header they reuse.
function(vexa_precompile_gtest_for_tests)
  if(NOT ARGN)
    return()
  endif()
  find_package(GTest REQUIRED)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/vexa_gtest_header.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Compiles GoogleTest's precompiled header for the test programs.\n")
  endif()
  add_library(vexa_gtest_header OBJECT ${source})
  target_link_libraries(vexa_gtest_header PRIVATE GTest::gtest vexa_warnings)
  target_precompile_headers(vexa_gtest_header PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:<gtest/gtest.h>>")
  vexa_optimize_tests_for_build_time(vexa_gtest_header)
  foreach(target IN LISTS ARGN)
    target_precompile_headers(${target} REUSE_FROM vexa_gtest_header)
    # The header is C++'s: a program's C files are compiled without it, and outside the unity
    # sources (a C unity source would look for a C header of the target's it reuses).
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\.c$")
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
          PROPERTIES SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
