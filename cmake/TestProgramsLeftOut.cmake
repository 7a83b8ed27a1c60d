# VEXA_TEST_PROGRAMS_LEFT_OUT: test programs a build leaves out of its default target, for a run
# that does not run their tests (the arm64 check under qemu names those it leaves out, so the
# cross build does not compile them). Their tests stay registered, and `--target <program>`
# still builds one. Empty (the default, and what the arm64 preset sets) builds them all.
set(VEXA_TEST_PROGRAMS_LEFT_OUT "" CACHE STRING "Test programs left out of the default build")
function(vexa_leave_out_test_programs)
  foreach(target IN LISTS VEXA_TEST_PROGRAMS_LEFT_OUT)
    if(NOT TARGET ${target})
      message(FATAL_ERROR "VEXA_TEST_PROGRAMS_LEFT_OUT: no target ${target} in this build")
    endif()
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endforeach()
endfunction()
