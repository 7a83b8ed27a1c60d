# VEXA_SANITIZER builds every target with the given sanitizers, e.g. "address,undefined" or
# "thread". Empty (the default) is the shipped build.
set(VEXA_SANITIZER "" CACHE STRING "Sanitizers for all targets: address,undefined / thread / empty")
set_property(CACHE VEXA_SANITIZER PROPERTY STRINGS "" "address,undefined" "thread")

if(VEXA_SANITIZER)
  add_compile_options(-fsanitize=${VEXA_SANITIZER} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${VEXA_SANITIZER})
endif()

# A sanitized shared library leaves the runtime's symbols to the executable, so it cannot be
# linked with --no-undefined; the same holds for sanitizers passed in CMAKE_<LANG>_FLAGS.
if(VEXA_SANITIZER OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=" OR CMAKE_SHARED_LINKER_FLAGS MATCHES "-fsanitize=")
  set(VEXA_SANITIZED ON)
else()
  set(VEXA_SANITIZED OFF)
endif()
