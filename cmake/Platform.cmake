# The two platform interfaces: Android's liblog and JNI's jni.h. Neither is declared by the
# project. On Android both come from the NDK; on a Debian host, liblog comes from
# android-liblog-dev and jni.h from OpenJDK.
if(ANDROID)
  find_library(VEXA_LIBLOG_LIBRARY log REQUIRED)
  add_library(vexa_liblog INTERFACE)
  target_link_libraries(vexa_liblog INTERFACE ${VEXA_LIBLOG_LIBRARY})
  add_library(vexa_jni INTERFACE)  # jni.h is in the NDK sysroot.
else()
  # VEXA_LIBLOG_ROOT lets a cross build point at an unpacked foreign-architecture liblog
  # (usr/include/android and usr/lib/<triplet>/android below it); only that root is searched.
  set(VEXA_LIBLOG_ROOT "" CACHE PATH "Root that holds usr/include/android and usr/lib/<triplet>/android")
  if(VEXA_LIBLOG_ROOT)
    set(vexa_liblog_search HINTS ${VEXA_LIBLOG_ROOT}/usr NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  else()
    set(vexa_liblog_search PATHS /usr)
  endif()
  find_path(VEXA_LIBLOG_INCLUDE_DIR android/log.h
    ${vexa_liblog_search} PATH_SUFFIXES include/android REQUIRED)
  find_library(VEXA_LIBLOG_LIBRARY NAMES log
    ${vexa_liblog_search} PATH_SUFFIXES lib/${CMAKE_LIBRARY_ARCHITECTURE}/android REQUIRED)
  add_library(vexa_liblog INTERFACE)
  target_include_directories(vexa_liblog SYSTEM INTERFACE ${VEXA_LIBLOG_INCLUDE_DIR})
  target_link_libraries(vexa_liblog INTERFACE ${VEXA_LIBLOG_LIBRARY})

  # JAVA_HOME when set, else the JDK behind javac.
  include(${CMAKE_CURRENT_LIST_DIR}/vexa_audio-java-home.cmake)
  vexa_audio_guess_java_home(vexa_guessed_java_home)
  if(vexa_guessed_java_home)
    set(JAVA_HOME ${vexa_guessed_java_home})
  endif()
  if(CMAKE_CROSSCOMPILING)
    # Only the headers are needed, and the host JDK's serve: jni_md.h is the same on every
    # 64-bit Linux. FindJNI would insist on the target's libjvm.
    find_path(VEXA_JNI_INCLUDE_DIR jni.h
      HINTS ${JAVA_HOME}/include $ENV{JAVA_HOME}/include PATHS /usr/lib/jvm/default-java/include
      NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(JNI_INCLUDE_DIRS ${VEXA_JNI_INCLUDE_DIR} ${VEXA_JNI_INCLUDE_DIR}/linux)
  else()
    # jni.h for the library, libjvm for the tests that start a JVM. Not AWT, which a headless
    # JDK does not ship.
    find_package(JNI REQUIRED COMPONENTS JVM)
  endif()
  add_library(vexa_jni INTERFACE)
  target_include_directories(vexa_jni SYSTEM INTERFACE ${JNI_INCLUDE_DIRS})
endif()
