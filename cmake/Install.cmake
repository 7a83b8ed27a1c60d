# cmake --install: the header, the library, a CMake package (vexa_audio::halvo_client) and a
# pkg-config file. The engine's libhalvo.so is not ours to ship: consumers bring the device's.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(vexa_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/vexa_audio)

set_target_properties(halvo_client PROPERTIES PUBLIC_HEADER ${PROJECT_SOURCE_DIR}/include/vexa_audio.h)
install(TARGETS halvo_client EXPORT vexa_audio_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT vexa_audio_targets
  NAMESPACE vexa_audio::
  FILE vexa_audio-targets.cmake
  DESTINATION ${vexa_package_dir})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/vexa_audio-config.cmake.in
  ${PROJECT_BINARY_DIR}/vexa_audio-config.cmake
  INSTALL_DESTINATION ${vexa_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/vexa_audio-config-version.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/vexa_audio-config.cmake
  ${PROJECT_BINARY_DIR}/vexa_audio-config-version.cmake
  DESTINATION ${vexa_package_dir})

# The prefix is found from the .pc file's own place, so `cmake --install --prefix` and a moved
# tree both work.
file(RELATIVE_PATH vexa_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" vexa_pc_to_prefix "${vexa_pc_to_prefix}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/vexa_audio.pc.in ${PROJECT_BINARY_DIR}/vexa_audio.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/vexa_audio.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
