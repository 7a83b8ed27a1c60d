# VEXA_UNITY_BUILD_LIBRARIES: the tree's libraries other than the shipped client (the engines,
# the capture, the tests' helper libraries) compiled as unity builds, for the check builds that
# compile them only to run the tests (the sanitizer, fuzz and cross builds): a few large
# translation units parse the standard headers and instantiate their templates once instead of
# in every file. The shipped client (src/) is compiled file by file in every build, and so is
# every library of a build with this off (the default, the host build).
option(VEXA_UNITY_BUILD_LIBRARIES "Compile the libraries other than the client as unity builds" OFF)

# Files compiled on their own (files with compile options of their own, the AVX2 kernels, CMake
# keeps apart itself): the convolver and the decoder, whose file-local helpers share a name with
# the decoder design's.
set(vexa_unity_files_apart
  reference_engine/src/binaural/partitioned_convolver.cpp
  reference_engine/src/binaural/binaural_decoder.cpp)

# vexa_unity_build_libraries(<dir>): every static and shared library under <dir> but the client.
function(vexa_unity_build_libraries dir)
  if(NOT VEXA_UNITY_BUILD_LIBRARIES)
    return()
  endif()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(STATIC|SHARED|MODULE)_LIBRARY$" AND NOT target STREQUAL "halvo_client")
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
      get_target_property(sources ${target} SOURCES)
      get_target_property(source_dir ${target} SOURCE_DIR)
      foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} OUTPUT_VARIABLE path)
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
        if(path IN_LIST vexa_unity_files_apart)
          set_source_files_properties(${PROJECT_SOURCE_DIR}/${path} TARGET_DIRECTORY ${target}
            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
      endforeach()
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vexa_unity_build_libraries(${subdir})
  endforeach()
endfunction()
