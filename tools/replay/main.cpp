// halvo-replay: a session captured by libhalvo_capture.so, replayed through libhalvo_client.so
// on the reference engine, or read out as text (see --help).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "capture_reader.h"
#include "options.h"
#include "replayer.h"
#include "report.h"

int main(int argc, char** argv) {
  halvo_replay::Options options;
  const int status = halvo_replay::parse_options(argc, argv, &options);
  if (status != 0) return status < 0 ? 0 : status;

  halvo_capture::CaptureReader reader;
  std::string error;
  if (!reader.open_file(options.capture, &error)) {
    std::fprintf(stderr, "halvo-replay: %s\n", error.c_str());
    return 3;
  }
  if (options.summary) halvo_replay::print_summary(&reader);
  if (options.dump) {
    if (options.summary && !reader.open_file(options.capture, &error)) return 3;
    halvo_replay::print_dump(&reader);
  }
  if (options.summary || options.dump) return 0;

  // Output paths are taken from where the command was given, before entering the asset folder
  // (the engine resolves the recorded names from its working folder).
  std::string out;
  std::error_code failure;
  if (!options.out.empty()) {
    out = std::filesystem::absolute(options.out, failure).string();
    if (failure) {
      std::fprintf(stderr, "halvo-replay: --out %s: %s\n", options.out.c_str(),
                   failure.message().c_str());
      return 2;
    }
  }
  if (!options.render.empty()) setenv("HALVO_RENDER", options.render.c_str(), 1);
  if (options.play) setenv("HALVO_OUTPUT_PULSE", "1", 0);
  if (!options.assets.empty()) {
    options.assets = std::filesystem::absolute(options.assets, failure).string();
    if (failure || chdir(options.assets.c_str()) != 0) {
      std::fprintf(stderr, "halvo-replay: --assets %s: %s\n", options.assets.c_str(),
                   std::strerror(errno));
      return 2;
    }
  }
  halvo_replay::Replayer replayer(&reader, options, out);
  return replayer.run();
}
