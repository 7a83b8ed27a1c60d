# cmake --install: three components, each usable on its own.
#   halvo_client     the header, libhalvo_client.so, the CMake package (vexa_audio::halvo_client)
#                    and vexa_audio.pc. Always.
#   halvo_reference  the host reference engine: libhalvo.so beside the client, halvo_reference.h,
#                    vexa_audio::halvo_reference and halvo_reference.pc; and the programs that
#                    run on it, halvo-info and halvo-replay. Host builds only.
#   halvo_capture    libhalvo_capture.so beside the client, to be preloaded ahead of it (with
#                    VEXA_BUILD_CAPTURE).
# The client loads the libhalvo.so that sits beside it (its run path on a host, the APK's library
# folder on a device), so installing both is all a host program needs, and a device build never
# carries the host engine.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(vexa_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vexa_audio)

set_target_properties(halvo_client PROPERTIES PUBLIC_HEADER ${PROJECT_SOURCE_DIR}/include/vexa_audio.h)
install(TARGETS halvo_client EXPORT vexa_audio_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT halvo_client
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT halvo_client)
install(EXPORT vexa_audio_targets
  NAMESPACE vexa_audio::
  FILE vexa_audio-targets.cmake
  DESTINATION ${vexa_package_dir}
  COMPONENT halvo_client)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vexa_audio-config.cmake.in
  ${PROJECT_BINARY_DIR}/vexa_audio-config.cmake
  INSTALL_DESTINATION ${vexa_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vexa_audio-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/vexa_audio-config.cmake
  ${PROJECT_BINARY_DIR}/vexa_audio-config-version.cmake
  ${CMAKE_CURRENT_LIST_DIR}/vexa_audio-java-home.cmake
  DESTINATION ${vexa_package_dir}
  COMPONENT halvo_client)

# The prefix is found from the .pc file's own place, so `cmake --install --prefix` and a moved
# tree both work.
file(RELATIVE_PATH vexa_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" vexa_pc_to_prefix "${vexa_pc_to_prefix}")
# vexa_audio.h includes <jni.h>: on a host the .pc names the JDK's folders found here; the NDK's
# jni.h is on its compiler's own path.
set(vexa_pc_jni_cflags "")
if(NOT ANDROID)
  foreach(dir IN LISTS JNI_INCLUDE_DIRS)
    string(APPEND vexa_pc_jni_cflags " -I${dir}")
  endforeach()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/vexa_audio.pc.in ${PROJECT_BINARY_DIR}/vexa_audio.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vexa_audio.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT halvo_client)

if(TARGET halvo_reference)
  install(TARGETS halvo_reference EXPORT vexa_audio_halvo_reference_targets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT halvo_reference
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT halvo_reference)
  install(EXPORT vexa_audio_halvo_reference_targets
    NAMESPACE vexa_audio::
    FILE vexa_audio-halvo_reference-targets.cmake
    DESTINATION ${vexa_package_dir}
    COMPONENT halvo_reference)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/halvo_reference.pc.in
    ${PROJECT_BINARY_DIR}/halvo_reference.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/halvo_reference.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT halvo_reference)
endif()

# vexa_install_program(<target> <component>): a program of this tree that calls the client, into
# <prefix>/bin. Its build run path names the build tree's engine; the installed copy's names the
# prefix's lib/ (where the client and the engine sit) and liblog's folder, so it runs against
# the engine installed beside it, wherever the prefix is.
function(vexa_install_program target component)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  get_filename_component(liblog_dir ${VEXA_LIBLOG_LIBRARY} DIRECTORY)
  install(CODE "file(RPATH_SET FILE \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\"
    NEW_RPATH \"\$ORIGIN/../${CMAKE_INSTALL_LIBDIR}:${liblog_dir}\")" COMPONENT ${component})
endfunction()

# The capture keeps its run path to liblog's folder (capture/CMakeLists.txt); it finds the
# client it is preloaded ahead of, or the one beside it.
if(TARGET halvo_capture)
  install(TARGETS halvo_capture LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT halvo_capture)
endif()
if(TARGET halvo_replay)
  vexa_install_program(halvo_replay halvo_reference)
endif()
