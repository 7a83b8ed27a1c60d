# A cross build cannot use the host's GoogleTest libraries. Debian's GoogleTest for the target,
# when it is in the find root (tools/checks/arm64.sh unpacks arm64 libgtest-dev there), is what
# the suites' find_package(GTest) then finds: its static libraries are the ones Debian's g++ 12
# built for arm64. Otherwise build Debian's GoogleTest sources (libgtest-dev ships them) for the
# target, and let the suites' find_package(GTest) find them.
find_package(GTest CONFIG QUIET)
if(TARGET GTest::gtest_main)
  message(STATUS "GoogleTest for the target: ${GTest_DIR}")
  return()
endif()
set(VEXA_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${VEXA_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(lib IN ITEMS gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${lib})
    add_library(GTest::${lib} ALIAS ${lib})
  endif()
endforeach()
# The targets above already exist, so the package file has nothing left to define.
set(vexa_gtest_config_dir ${CMAKE_BINARY_DIR}/cross-gtest-config)
file(WRITE ${vexa_gtest_config_dir}/GTestConfig.cmake
  "# GoogleTest is built from source in this tree (cmake/CrossGoogleTest.cmake).\n")
set(GTest_DIR ${vexa_gtest_config_dir} CACHE PATH "GoogleTest package of the cross build" FORCE)
