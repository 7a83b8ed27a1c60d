/* The public header must stay valid C99: this translation unit is compiled as C. */
#include "vexa_audio.h"

int vexa_header_compiles_as_c(void);
int vexa_header_compiles_as_c(void) {
  vexa_audio_version version = {0, 0};
  vexa_audio_get_version(&version);
  return version.major;
}
