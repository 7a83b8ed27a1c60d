// The engine's access to application assets, prepared from the caller's JNI environment.
#pragma once

#include <cstdint>

#include <jni.h>

class NativeAssetLoader {
 public:
  // Both arguments come straight from the application. The result is the engine's own.
  static int32_t InitFromJava(JNIEnv* env, jobject java_object);
};
