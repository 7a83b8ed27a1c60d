// The asset root from a real JVM: a java.io.File or a String naming a folder.
#include <jni.h>
#include <stdlib.h>

#include <filesystem>

#include "engine_fixture.h"
#include "halvo_world_client_builder.h"
#include "native_asset_loader.h"

namespace halvo_test {
namespace {

// The static local starts the JVM once per process, because JNI does not support creating a second
// one. A failed start is kept as null too. The JNIEnv belongs to the thread that made the first
// call, so use it only there.
JNIEnv* java() {
  static JNIEnv* env = [] {
    JavaVM* vm = nullptr;
    JNIEnv* created = nullptr;
    JavaVMOption options[1] = {{const_cast<char*>("-Xrs"), nullptr}};  // keep our signals
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 1;
    args.options = options;
    return JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&created), &args) == JNI_OK ? created
                                                                                      : nullptr;
  }();
  return env;
}

class JniAssetRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array.
    char pattern[] = "/tmp/halvo_reference_jni_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    write_wav(folder_ + "/tone.wav", 48000, {sine(480, 440, 48000)});
    env_ = java();
    ASSERT_NE(env_, nullptr);
  }
  void TearDown() override {
    // The asset root outlives the fixture, so it is cleared before its folder is deleted.
    NativeAssetLoader::InitFromJava(nullptr, nullptr);
    std::filesystem::remove_all(folder_);
  }
  // Whether a fresh world client finds `name` under the current asset root.
  static int32_t preload(const char* name) {
    // A new client for each call, so a sound loaded through an earlier one cannot answer for this
    // root.
    HalvoWorldClient* client = HalvoWorldClientBuilder::createHalvoWorldClient();
    const int32_t result = client->preloadSoundfile(name);
    delete client;
    return result;
  }

  std::string folder_;
  JNIEnv* env_ = nullptr;
};

TEST_F(JniAssetRootTest, AFileOrAStringNamesTheFolder) {
  // Otherwise the first lookup below could find the tone without any root.
  ASSERT_NE(std::filesystem::current_path(), folder_);
  jstring path = env_->NewStringUTF(folder_.c_str());
  jclass file_class = env_->FindClass("java/io/File");
  ASSERT_NE(file_class, nullptr);
  jobject file = env_->NewObject(
      file_class, env_->GetMethodID(file_class, "<init>", "(Ljava/lang/String;)V"), path);
  ASSERT_NE(file, nullptr);

  EXPECT_EQ(preload("tone.wav"), HALVO_REF_ERR_UNKNOWN_FILE);  // not in the current directory
  ASSERT_EQ(NativeAssetLoader::InitFromJava(env_, file), HALVO_REF_OK);
  EXPECT_EQ(preload("tone.wav"), HALVO_REF_OK);
  EXPECT_EQ(preload("other.wav"), HALVO_REF_ERR_UNKNOWN_FILE);

  // Clearing the root between the two forms proves that the String sets it, not the earlier File.
  ASSERT_EQ(NativeAssetLoader::InitFromJava(nullptr, nullptr), HALVO_REF_OK);
  EXPECT_EQ(preload("tone.wav"), HALVO_REF_ERR_UNKNOWN_FILE);
  ASSERT_EQ(NativeAssetLoader::InitFromJava(env_, path), HALVO_REF_OK);
  EXPECT_EQ(preload("tone.wav"), HALVO_REF_OK);
  EXPECT_FALSE(env_->ExceptionCheck());

  // This thread never returns to a Java caller, which would release local references, so they are
  // deleted by hand.
  env_->DeleteLocalRef(file);
  env_->DeleteLocalRef(file_class);
  env_->DeleteLocalRef(path);
}

}  // namespace
}  // namespace halvo_test
