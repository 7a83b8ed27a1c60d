# Which libhalvo.so a program of this tree runs against. Three engines build a library of that
# one soname: the recording fake (fake_engine/, the library's tests), the null engine
# (null_engine/, the allocation test and the call-cost benchmarks) and the reference engine
# (reference_engine/, everything that renders audio). The client itself records only
# "libhalvo.so" in DT_NEEDED, as on a device, and its run path names only its own folder (no
# engine there in the build tree) and liblog's (src/CMakeLists.txt), so the program decides.
#
# vexa_load_engine(<target> <engine>) links <target> with the client and <engine> and gives it
# a run path of its own, in this order: <engine>'s folder, the client's folder, liblog's
# folder. CMake's computed build run path is turned off, because the client's link dependency
# would put another stand-in's folder on it. The path is an old-style DT_RPATH, not DT_RUNPATH:
# DT_RPATH also serves the dependencies of the libraries the program loads, so the client's own
# "libhalvo.so" resolves to <engine> even when the program itself needs nothing from it.
# Every program of the tree that calls the client goes through here. In a native build with the
# tests on, each such program also gets a test, engine_loading.<target>, that asks the loader
# (ldd) where its libhalvo.so and libhalvo_client.so come from.
set(VEXA_ENGINE_LOADING_CHECK ${CMAKE_CURRENT_LIST_DIR}/check_engine_loading.cmake)
function(vexa_load_engine target engine)
  get_filename_component(liblog_dir ${VEXA_LIBLOG_LIBRARY} DIRECTORY)
  set_target_properties(${target} PROPERTIES SKIP_BUILD_RPATH ON)
  target_link_options(${target} PRIVATE -Wl,--disable-new-dtags
    "-Wl,-rpath,$<TARGET_FILE_DIR:${engine}>:$<TARGET_FILE_DIR:halvo_client>:${liblog_dir}")
  target_link_libraries(${target} PRIVATE halvo_client ${engine})
  if(VEXA_BUILD_TESTS AND NOT CMAKE_CROSSCOMPILING)
    add_test(NAME engine_loading.${target}
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}>
        -DENGINE=$<TARGET_FILE:${engine}> -DCLIENT=$<TARGET_FILE:halvo_client>
        -P ${VEXA_ENGINE_LOADING_CHECK})
  endif()
endfunction()
