# FindJNI looks in JAVA_HOME (the CMake variable, then the environment variable) and in a list of
# well-known folders. Debian's OpenJDK is in that list only through the default-java link that
# default-jdk-headless adds, so without JAVA_HOME a plain configure would not find jni.h. This
# names the JDK behind the javac on the PATH instead. Used by this project's configure and,
# installed beside the package's config, by find_package(vexa_audio).

# Sets <out> to the folder of the JDK whose javac is on the PATH, or to "" when JAVA_HOME names a
# folder (it stays the override), on Android (the NDK provides jni.h) or when no JDK is found.
function(vexa_audio_guess_java_home out)
  set(${out} "" PARENT_SCOPE)
  if(ANDROID OR (JAVA_HOME AND IS_DIRECTORY "${JAVA_HOME}") OR IS_DIRECTORY "$ENV{JAVA_HOME}")
    return()
  endif()
  # The build machine's javac, also in a cross build: only its headers are used there.
  find_program(VEXA_AUDIO_JAVAC javac NO_CMAKE_FIND_ROOT_PATH)
  if(NOT VEXA_AUDIO_JAVAC)
    return()
  endif()
  # /usr/bin/javac -> /etc/alternatives/javac -> <jdk>/bin/javac
  file(REAL_PATH "${VEXA_AUDIO_JAVAC}" javac)
  cmake_path(GET javac PARENT_PATH bin_dir)
  cmake_path(GET bin_dir PARENT_PATH jdk)
  if(EXISTS "${jdk}/include/jni.h")
    set(${out} "${jdk}" PARENT_SCOPE)
  endif()
endfunction()
