// Drives the client with a capture's calls: maps contexts and sound ids from the recorded
// results to the replayed ones, keeps the recorded pace, checks the assets, counts the calls
// whose results differ.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "capture_reader.h"
#include "options.h"
#include "recorded_threads.h"

namespace halvo_replay {

class Replayer {
 public:
  Replayer(halvo_capture::CaptureReader* reader, const Options& options, std::string out_path);
  // Replays to the end (or --to); returns the exit status.
  int run();

 private:
  enum class Asset { kChecked, kMissing, kChanged, kUnchecked };
  struct Values;

  void note_file(const halvo_capture::FileFacts& file);
  bool prepare(const halvo_capture::Call& call, Values* v, uint64_t frame);
  void compare(const halvo_capture::Call& call, const Values& v, uint64_t frame);
  void forget_context(uint64_t recorded);
  void pace(uint64_t time_ns);
  void destroy_left_contexts();

  halvo_capture::CaptureReader* reader_;
  Options options_;
  std::string out_path_;
  RecordedThreads threads_;
  std::map<uint64_t, uint64_t> contexts_;  // recorded context -> replayed
  int contexts_made_ = 0;
  std::map<std::pair<uint64_t, int32_t>, int32_t> ids_;  // (recorded context, id) -> replayed
  std::set<std::pair<uint64_t, int32_t>> silent_;        // sources of missing or changed files
  std::map<std::string, Asset> assets_;
  std::map<std::string, std::string> asset_problem_;
  std::set<std::string> reported_;
  uint64_t mismatches_ = 0;
  uint64_t skipped_ = 0;
  uint64_t calls_ = 0;
  bool stopped_ = false;
  uint64_t first_time_ = 0;
  uint64_t wall_start_ = 0;
};

}  // namespace halvo_replay
