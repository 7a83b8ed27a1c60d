# Describe every class the library uses in its own debug info, not only in the object that
# holds the class's vtable (which is in the engine). Without it the debug info of
# libhalvo_client.so has no layout of HalvoWorldClient, and the ABI check in abi/ could not
# see a reordering of the engine's virtual operations.
add_library(vexa_full_debug_info INTERFACE)
target_compile_options(vexa_full_debug_info INTERFACE
  $<$<CXX_COMPILER_ID:GNU>:-femit-class-debug-always>
  $<$<CXX_COMPILER_ID:Clang,AppleClang>:-fstandalone-debug>)
# Source paths in the debug info are relative to the project, so the ABI description does not
# depend on where the tree was checked out.
target_compile_options(vexa_full_debug_info INTERFACE
  -fdebug-prefix-map=${PROJECT_SOURCE_DIR}/=)
