# The test programs spend most of the build compiling GoogleTest's macros and templates again in
# every file: each test program is compiled as a unity build, a few large translation units, which
# cuts a sanitized build's time by about a third (248 to 173 s of compiler time under ASan).
# Only test programs: the shipped libraries are compiled file by file.
function(vexa_unity_build_tests dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "EXECUTABLE")
      continue()
    endif()
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(libraries MATCHES "GTest::")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vexa_unity_build_tests(${subdir})
  endforeach()
endfunction()
