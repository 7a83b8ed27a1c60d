/*
 * Words the log lines for refused operations, each with the operation, its subject, the code as
 * number and name, and a cause. The load and channel helpers only work out the cause and hand it
 * to log_refusal(), which fixes the format in one place.
 */
#include "refusal_log.h"

#include <filesystem>
#include <string>

#include "assets/asset_root.h"
#include "engine_api.h"
#include "logging/engine_log.h"

namespace halvo_ref {
namespace {

// The asset root as the user should look for it: an empty root is the current directory.
std::string asset_root_shown() {
  const std::string root = asset_root();
  if (!root.empty()) return root;
  std::error_code error;
  // The error_code overload does not throw when the working directory cannot be found, and the
  // message falls back to plain words.
  const std::filesystem::path here = std::filesystem::current_path(error);
  return error ? std::string("the current directory") : here.string();
}

}  // namespace

int32_t log_refusal(const char* operation, const char* subject, int32_t code, const char* cause) {
  log_error("%s %s: %d %s (%s)", operation, subject, code, halvo_ref_error_name(code), cause);
  return code;
}

void log_load_refusal(const char* operation, const char* filename, int32_t code) {
  switch (code) {
    case HALVO_REF_ERR_BAD_PARAMETER:
      // A null pointer must not reach %s, so a placeholder is printed as the name.
      log_refusal(operation, "(null)", code, "no file name");
      break;
    case HALVO_REF_ERR_REFUSED_NAME:
      log_refusal(operation, filename, code,
                  "an empty or absolute name, or one with a \"..\" component, is never opened");
      break;
    case HALVO_REF_ERR_UNKNOWN_FILE:
      // The joined string is a temporary that lives until the call returns, so its c_str() stays
      // valid throughout.
      log_refusal(operation, filename, code, ("no such file under " + asset_root_shown()).c_str());
      break;
    // Other codes get no line here; the caller still returns them.
    default:
      break;
  }
}

const char* kind_name(SourceKind kind) {
  switch (kind) {
    case SourceKind::kObject:
      return "sound object";
    case SourceKind::kSoundfield:
      return "soundfield";
    case SourceKind::kChannel:
      return "sound channel";
  }
  return "source";
}

int32_t log_channel_refusal(const char* operation, const char* filename, SourceKind kind,
                            size_t channels) {
  const std::string cause =
      std::string(kind_name(kind)) +
      (kind == SourceKind::kSoundfield ? " needs a 4-channel file, got "
                                       : " needs a mono or stereo file, got ") +
      std::to_string(channels);
  return log_refusal(operation, filename, HALVO_REF_ERR_UNSUPPORTED_FILE, cause.c_str());
}

const char* operation_name(SourceKind kind) {
  switch (kind) {
    case SourceKind::kObject:
      return "createSoundObject";
    case SourceKind::kSoundfield:
      return "createSoundfield";
    case SourceKind::kChannel:
      return "createSoundChannel";
  }
  return "create";
}

}  // namespace halvo_ref
