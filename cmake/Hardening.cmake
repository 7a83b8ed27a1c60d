# The hardening that Android expects of a native library; linked into the shipped library.
# tests/binary reads the result back with readelf.
add_library(vexa_hardening INTERFACE)
target_compile_options(vexa_hardening INTERFACE
  -fstack-protector-strong
  -Wformat -Werror=format-security
  # _FORTIFY_SOURCE only has an effect with optimisation (and warns without it).
  "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
target_link_options(vexa_hardening INTERFACE
  -Wl,-z,relro -Wl,-z,now
  -Wl,-z,noexecstack
  -Wl,--build-id
  # 16 KB pages: the segments must load on devices with 4 KB or 16 KB pages.
  -Wl,-z,max-page-size=16384
  $<$<NOT:$<BOOL:${VEXA_SANITIZED}>>:-Wl,--no-undefined>)
