// The asset root comes from the Java object's toString() (a java.io.File or a String naming a
// folder); without a JNI environment or object it is the current directory.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "asset_root.h"
#include "engine_api.h"
#include "world/no_exceptions.h"

namespace {

// The object's toString() as UTF-8, or false if any JNI step fails (a pending Java exception
// is cleared so the caller's thread can go on). The JNI references are released even when the
// copy cannot be allocated.
bool java_to_string(JNIEnv* env, jobject object, std::string* out) {
  jclass object_class = env->GetObjectClass(object);
  jmethodID to_string =
      object_class ? env->GetMethodID(object_class, "toString", "()Ljava/lang/String;") : nullptr;
  jstring text =
      to_string ? static_cast<jstring>(env->CallObjectMethod(object, to_string)) : nullptr;
  const char* chars =
      (text && !env->ExceptionCheck()) ? env->GetStringUTFChars(text, nullptr) : nullptr;
  struct Release {
    JNIEnv* env;
    jstring text;
    const char* chars;
    ~Release() {
      if (chars != nullptr) env->ReleaseStringUTFChars(text, chars);
      if (env->ExceptionCheck()) env->ExceptionClear();
      if (text) env->DeleteLocalRef(text);
    }
  } release{env, text, chars};
  if (object_class) env->DeleteLocalRef(object_class);
  if (chars != nullptr) *out = chars;
  return chars != nullptr;
}

}  // namespace

int32_t NativeAssetLoader::InitFromJava(JNIEnv* env, jobject java_object) {
  return halvo_ref::without_exceptions(
      "InitFromJava", HALVO_REF_ERR_OUT_OF_MEMORY, [&]() -> int32_t {
        if (env == nullptr || java_object == nullptr) {
          // getcwd itself, for its errno: libstdc++'s current_path(error_code&) returns an empty
          // path without an error when it cannot allocate. An unreadable current directory
          // leaves names relative to whatever it is; memory running out is reported instead.
          errno = 0;
          const std::unique_ptr<char, decltype(&std::free)> here(::getcwd(nullptr, 0), &std::free);
          if (here == nullptr && errno == ENOMEM) return HALVO_REF_ERR_OUT_OF_MEMORY;
          halvo_ref::set_asset_root(here != nullptr ? std::string(here.get()) : std::string());
          return HALVO_REF_OK;
        }
        std::string root;
        if (!java_to_string(env, java_object, &root)) return HALVO_REF_ERR_JNI;
        halvo_ref::set_asset_root(std::move(root));
        return HALVO_REF_OK;
      });
}
