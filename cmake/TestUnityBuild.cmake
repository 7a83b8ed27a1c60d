# The test programs spend most of the build compiling GoogleTest's macros and templates again in
# every file: each test program is compiled as a unity build, a few large translation units, which
# cuts a sanitized build's time by about a third (248 to 173 s of compiler time under ASan).
# Only test programs: the shipped libraries are compiled file by file.
function(vexa_unity_build_tests)
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  endforeach()
endfunction()
