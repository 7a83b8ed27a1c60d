/* A C program built against the package: version queries, a context's life, and a result that
   only the reference engine gives. */
#include <stdio.h>
#include <string.h>

#include <halvo_reference.h>
#include <vexa_audio.h>

static int failures = 0;

static void expect(int condition, const char* what) {
  if (!condition) {
    fprintf(stderr, "FAIL: %s\n", what);
    ++failures;
  }
}

int main(void) {
  vexa_audio_version version = {-1, -1};
  vexa_audio_context_* context;

  vexa_audio_get_version(&version);
  expect(version.major == 1 && version.minor == 0, "vexa_audio_get_version gives 1.0");
  expect(strcmp(vexa_audio_get_version_string(), "1.0") == 0, "version string is \"1.0\"");

  /* The JNI arguments are the engine's business; null ones reach it unchanged. */
  context = vexa_audio_create(NULL, NULL, 0, 0);
  expect(context != NULL, "vexa_audio_create gives a context");
  /* With no Java object the asset root is the current directory, which holds no such file. */
  expect(vexa_audio_preload_soundfile(context, "no_such_sound.wav") == HALVO_REF_ERR_UNKNOWN_FILE,
         "the reference engine reports a missing file");
  expect(vexa_audio_destroy(&context) == VEXA_OK, "vexa_audio_destroy succeeds");
  expect(context == NULL, "vexa_audio_destroy clears the handle");
  expect(vexa_audio_destroy(&context) == VEXA_ERR_INVALID_ARGS, "a cleared handle is refused");

  if (failures == 0) printf("c consumer: ok\n");
  return failures == 0 ? 0 : 1;
}
