# The two platform interfaces: Android's liblog and JNI's jni.h. Neither is declared by the
# project. On Android both come from the NDK; on a Debian host, liblog comes from
# android-liblog-dev and jni.h from OpenJDK.
if(ANDROID)
  find_library(VEXA_LIBLOG_LIBRARY log REQUIRED)
  add_library(vexa_liblog INTERFACE)
  target_link_libraries(vexa_liblog INTERFACE ${VEXA_LIBLOG_LIBRARY})
  add_library(vexa_jni INTERFACE)  # jni.h is in the NDK sysroot.
else()
  # VEXA_LIBLOG_ROOT lets a cross build point at an unpacked foreign-architecture liblog.
  set(VEXA_LIBLOG_ROOT "" CACHE PATH "Root that holds usr/include/android and usr/lib/<triplet>/android")
  find_path(VEXA_LIBLOG_INCLUDE_DIR android/log.h
    HINTS ${VEXA_LIBLOG_ROOT}/usr/include/android
    PATHS /usr/include/android REQUIRED)
  find_library(VEXA_LIBLOG_LIBRARY NAMES log
    HINTS ${VEXA_LIBLOG_ROOT}/usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/android
    PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/android REQUIRED)
  add_library(vexa_liblog INTERFACE)
  target_include_directories(vexa_liblog SYSTEM INTERFACE ${VEXA_LIBLOG_INCLUDE_DIR})
  target_link_libraries(vexa_liblog INTERFACE ${VEXA_LIBLOG_LIBRARY})

  find_package(JNI REQUIRED)
  add_library(vexa_jni INTERFACE)
  target_include_directories(vexa_jni SYSTEM INTERFACE ${JNI_INCLUDE_DIRS})
endif()
