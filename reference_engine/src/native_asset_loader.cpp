// The asset root comes from the Java object's toString() (a java.io.File or a String naming a
// folder); without a JNI environment or object it is the current directory.
#include <filesystem>
#include <string>

#include "asset_root.h"
#include "engine_api.h"

namespace {

// The object's toString() as UTF-8, or false if any JNI step fails (a pending Java exception
// is cleared so the caller's thread can go on).
bool java_to_string(JNIEnv* env, jobject object, std::string* out) {
  jclass object_class = env->GetObjectClass(object);
  jmethodID to_string =
      object_class ? env->GetMethodID(object_class, "toString", "()Ljava/lang/String;") : nullptr;
  jstring text =
      to_string ? static_cast<jstring>(env->CallObjectMethod(object, to_string)) : nullptr;
  const char* chars =
      (text && !env->ExceptionCheck()) ? env->GetStringUTFChars(text, nullptr) : nullptr;
  if (chars != nullptr) {
    *out = chars;
    env->ReleaseStringUTFChars(text, chars);
  }
  if (env->ExceptionCheck()) env->ExceptionClear();
  if (text) env->DeleteLocalRef(text);
  if (object_class) env->DeleteLocalRef(object_class);
  return chars != nullptr;
}

}  // namespace

int32_t NativeAssetLoader::InitFromJava(JNIEnv* env, jobject java_object) {
  if (env == nullptr || java_object == nullptr) {
    std::error_code error;
    const auto here = std::filesystem::current_path(error);
    halvo_ref::set_asset_root(error ? std::string() : here.string());
    return HALVO_REF_OK;
  }
  std::string root;
  if (!java_to_string(env, java_object, &root)) return HALVO_REF_ERR_JNI;
  halvo_ref::set_asset_root(std::move(root));
  return HALVO_REF_OK;
}
