/*
 * Replays a capture by reading its events in order and making each recorded call again through
 * libffi. File events fill the table of asset states; for a call, prepare() turns the recorded
 * inputs into live arguments, pace() waits until it is due, a worker thread makes it, and
 * compare() checks the outcome. Recorded contexts and sound ids mean nothing to the running
 * engine, so compare() stores what each became and prepare() looks it up for later calls, which is
 * why a call must be compared before the next is prepared. Calls that depend on something the
 * replay lacks are skipped and counted.
 */
#include "replayer.h"

#include <dlfcn.h>
#include <ffi.h>
#include <sys/stat.h>
#include <time.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "asset_check.h"
#include "call_text.h"
#include "vexa_audio.h"

namespace halvo_replay {

using halvo_capture::ArgFields;
using halvo_capture::Call;
using halvo_capture::Event;
using halvo_capture::ExportRow;
using halvo_capture::kExportCount;
using halvo_capture::kExports;
using halvo_capture::Kind;
using halvo_capture::Result;

namespace {

constexpr uint64_t kPrintedMismatches = 5;

// Monotonic, so a change of the system's clock during a replay cannot shift the pacing.
uint64_t now_ns() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// The low 32 bits are taken as the float's own bit pattern, not as a number: 0x3F800000 gives 1.0.
// Copying the bits keeps -0.0 and NaN payloads exact.
float to_float(uint64_t bits) {
  const auto b = static_cast<uint32_t>(bits);
  float f;
  std::memcpy(&f, &b, sizeof f);
  return f;
}
uint32_t float_bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// Maps a row's kind to the type libffi passes or returns. A wrong answer here would put the value
// in the wrong register or stack slot, so a new kind passed by value needs its own case and must
// not fall to the default.
ffi_type* ffi_type_of(Kind kind) {
  switch (kind) {
    case Kind::kInt:
    case Kind::kSoundId:
      return &ffi_type_sint32;
    case Kind::kFloat:
      return &ffi_type_float;
    case Kind::kNone:
      return &ffi_type_void;
    default:
      return &ffi_type_pointer;  // every pointer, and the matrix's reference
  }
}

// The call interface of each export, from its row, prepared once.
struct Exports {
  // Each cif keeps a pointer to its row of types, so both must stay in place as long as calls are
  // made; the static object in exports() sees to that.
  ffi_cif cif[kExportCount];
  ffi_type* types[kExportCount][halvo_capture::kMaxArgs];
  void* function[kExportCount];
  bool ready = false;

  bool prepare() {
    for (int id = 0; id < kExportCount; ++id) {
      const ExportRow& row = kExports[id];
      for (int a = 0; a < row.arg_count; ++a) types[id][a] = ffi_type_of(row.args[a]);
      if (ffi_prep_cif(&cif[id], FFI_DEFAULT_ABI, static_cast<unsigned>(row.arg_count),
                       ffi_type_of(row.result), types[id]) != FFI_OK) {
        return false;
      }
      // RTLD_DEFAULT searches the libraries already loaded, so the client must be in the process
      // before this runs. One absent symbol fails the whole preparation, even if the capture never
      // calls it.
      function[id] = dlsym(RTLD_DEFAULT, row.symbol);
      if (function[id] == nullptr) {
        std::fprintf(stderr, "halvo-replay: the client has no %s\n", row.symbol);
        return false;
      }
    }
    return ready = true;
  }
};

Exports& exports() {
  static Exports e;
  return e;
}

}  // namespace

// Storage for one replayed call's arguments, out-values and result.
struct Replayer::Values {
  // libffi reads each argument through args[a], the address of its value in ints, floats or
  // pointer. A pointer value may in turn aim at slot, record, out_ints or names of this same
  // object, so a prepared Values must not be copied or moved before its call.
  void* args[halvo_capture::kMaxArgs] = {};
  void* pointer[halvo_capture::kMaxArgs] = {};
  int32_t ints[halvo_capture::kMaxArgs] = {};
  float floats[halvo_capture::kMaxArgs] = {};
  vexa_audio_context_* slot[halvo_capture::kMaxArgs] = {};
  // Sixteen floats fit the largest record, a 4x4 matrix; vectors, quaternions and single floats
  // use the front of it.
  float record[halvo_capture::kMaxArgs][16] = {};
  int32_t out_ints[halvo_capture::kMaxArgs][2] = {};
  std::string names[halvo_capture::kMaxArgs];
  uint64_t recorded_context = 0;
  // libffi widens integer results smaller than a register to ffi_arg, so an int32_t here would be
  // too small for what it writes.
  ffi_arg int_result = 0;
  void* pointer_result = nullptr;
};

// The reader is borrowed and must outlive the replayer. An empty out_path leaves HALVO_OUTPUT_WAV
// as it is.
Replayer::Replayer(halvo_capture::CaptureReader* reader, const Options& options,
                   std::string out_path)
    : reader_(reader), options_(options), out_path_(std::move(out_path)) {}

// Keeps the outcome under the recorded name, where prepare() finds it when a call passes that
// name. Nothing is printed yet, so a bad file that no replayed call uses goes unreported.
void Replayer::note_file(const halvo_capture::FileFacts& file) {
  const AssetCheck check = check_asset(options_.assets, file);
  assets_[file.name] = check.state == AssetState::kMissing   ? Asset::kMissing
                       : check.state == AssetState::kChanged ? Asset::kChanged
                       : check.state == AssetState::kSame    ? Asset::kChecked
                                                             : Asset::kUnchecked;
  if (!check.problem.empty()) asset_problem_[file.name] = check.problem;
}

// Fills v for one call, or returns false if the call must not be made. Arguments are taken left to
// right, and this order matters: the context comes first and sets recorded_context, which the
// sound id and name cases use as half of their key. Ids are kept per context because two contexts
// may hand out the same number.
bool Replayer::prepare(const Call& call, Values* v, uint64_t frame) {
  const ExportRow& row = kExports[call.id];
  for (int a = 0; a < row.arg_count; ++a) {
    const ArgFields at = halvo_capture::arg_fields(row, a);
    const auto& in = call.inputs;
    const uint64_t first = in[static_cast<size_t>(at.input)].bits;
    switch (row.args[a]) {
      case Kind::kContext: {
        if (a == 0) v->recorded_context = first;
        if (first == 0) break;
        const auto found = contexts_.find(first);
        if (found == contexts_.end()) return false;  // a context the replay does not have
        v->pointer[a] = reinterpret_cast<void*>(found->second);
        break;
      }
      case Kind::kContextSlot: {
        // The first field tells whether the slot's address was given, the next what the slot held.
        // The engine gets the address of v's own slot, so compare() can see whether the call
        // cleared it.
        const uint64_t held = in[static_cast<size_t>(at.input + 1)].bits;
        v->recorded_context = held;
        if (held != 0) {
          const auto found = contexts_.find(held);
          if (found == contexts_.end()) return false;
          v->slot[a] = reinterpret_cast<vexa_audio_context_*>(found->second);
        }
        v->pointer[a] = first != 0 ? &v->slot[a] : nullptr;
        break;
      }
      case Kind::kJniEnv:
      case Kind::kJObject:
        v->pointer[a] = nullptr;
        break;  // the asset root is --assets
      case Kind::kInt:
        v->ints[a] = static_cast<int32_t>(first);
        break;
      case Kind::kSoundId: {
        const auto id = static_cast<int32_t>(first);
        // A sound that could not be made has no counterpart in the replay, so calls on it are
        // dropped. An id that is neither silent nor mapped is passed on unchanged.
        if (silent_.count({v->recorded_context, id}) != 0) return false;
        const auto found = ids_.find({v->recorded_context, id});
        v->ints[a] = found != ids_.end() ? found->second : id;
        break;
      }
      case Kind::kFloat:
        v->floats[a] = to_float(first);
        break;
      case Kind::kName: {
        const halvo_capture::Value& name = in[static_cast<size_t>(at.input)];
        // A null name stays a null pointer. Otherwise the bytes are copied into v so that the C
        // string lives through the call.
        if (name.null) break;
        v->names[a] = name.bytes;
        v->pointer[a] = const_cast<char*>(v->names[a].c_str());
        const auto state = assets_.find(name.bytes);
        if (state != assets_.end() &&
            (state->second == Asset::kMissing || state->second == Asset::kChanged)) {
          // insert() reports true only for a new name, so each bad file is named once, at its
          // first use.
          if (reported_.insert(name.bytes).second) {
            std::fprintf(stderr, "halvo-replay: %s (first used at frame %" PRIu64 ", %.3f s)%s\n",
                         asset_problem_[name.bytes].c_str(), frame, reader_->seconds(call.time_ns),
                         options_.strict ? "" : "; its sources stay silent");
          }
          if (options_.strict) stopped_ = true;
          if (row.meaning == Result::kNewSoundId) {
            // The call is not made, so compare() will not see it; the id the app got is marked
            // silent here, and later calls that use it are skipped as well.
            silent_.insert({v->recorded_context, static_cast<int32_t>(call.result[0].bits)});
          }
          return false;
        }
        break;
      }
      case Kind::kVec3In:
      case Kind::kQuatIn:
        if (first == 0) break;
        // The first field is the null flag and the components follow it, so the loop runs one
        // short of the field count. The matrix below has no flag, being a reference, and starts at
        // its first field.
        for (int f = 0; f + 1 < halvo_capture::input_fields(row.args[a]).count; ++f) {
          v->record[a][f] = to_float(in[static_cast<size_t>(at.input + 1 + f)].bits);
        }
        v->pointer[a] = v->record[a];
        break;
      case Kind::kMat4In:
        for (int f = 0; f < 16; ++f)
          v->record[a][f] = to_float(in[static_cast<size_t>(at.input + f)].bits);
        v->pointer[a] = v->record[a];
        break;
      case Kind::kVec3Out:
      case Kind::kQuatOut:
      case Kind::kFloatOut:
        // A null out pointer in the capture is null again here, so the engine takes the same path.
        v->pointer[a] = first != 0 ? v->record[a] : nullptr;
        break;
      case Kind::kVersionOut:
      case Kind::kIntOut:
        v->pointer[a] = first != 0 ? v->out_ints[a] : nullptr;
        break;
      case Kind::kNone:
      case Kind::kString:
        break;
    }
    const Kind kind = row.args[a];
    v->args[a] = kind == Kind::kInt || kind == Kind::kSoundId ? static_cast<void*>(&v->ints[a])
                 : kind == Kind::kFloat                       ? static_cast<void*>(&v->floats[a])
                                                              : static_cast<void*>(&v->pointer[a]);
  }
  return true;
}

// Checks the result and out-values against the recorded ones and updates the maps that prepare()
// reads. The maps are updated even when nothing is printed, so this must run after every call
// made.
void Replayer::compare(const Call& call, const Values& v, uint64_t frame) {
  const ExportRow& row = kExports[call.id];
  bool same = true;
  std::string replayed;
  switch (row.result) {
    case Kind::kInt: {
      const auto recorded = static_cast<int32_t>(call.result[0].bits);
      const auto got = static_cast<int32_t>(v.int_result);
      // New ids may differ without being a mismatch. If the capture has 7 and the engine gives 3,
      // later calls on 7 are made on 3. If the engine gives -1 instead, that counts as a
      // difference and 7 becomes silent.
      if (row.meaning == Result::kNewSoundId && recorded >= 0 && got >= 0) {
        ids_[{v.recorded_context, recorded}] = got;
      } else if (recorded != got) {
        same = false;
        if (row.meaning == Result::kNewSoundId && recorded >= 0) {
          silent_.insert({v.recorded_context, recorded});
        }
      }
      replayed = std::to_string(got);
      break;
    }
    case Kind::kContext: {
      const uint64_t recorded = call.result[0].bits;
      const auto got = reinterpret_cast<uint64_t>(v.pointer_result);
      if (recorded != 0 && got != 0) contexts_[recorded] = got;
      // Addresses differ from run to run, so only null against non-null is compared.
      same = (recorded == 0) == (got == 0);
      replayed = got != 0 ? "a context" : "NULL";
      break;
    }
    case Kind::kString:
      same = v.pointer_result != nullptr &&
             call.result[0].bytes == static_cast<const char*>(v.pointer_result);
      replayed = v.pointer_result != nullptr ? static_cast<const char*>(v.pointer_result) : "NULL";
      break;
    default:
      break;
  }
  for (int a = 0; a < row.arg_count; ++a) {
    const ArgFields at = halvo_capture::arg_fields(row, a);
    if (call.inputs[static_cast<size_t>(at.input)].bits == 0) continue;  // NULL: nothing written
    const auto& out = call.outputs;
    switch (row.args[a]) {
      case Kind::kContextSlot: {
        const bool recorded_cleared = out[static_cast<size_t>(at.output)].bits == 0;
        if (recorded_cleared != (v.slot[a] == nullptr)) same = false;
        // The engine cleared the slot, so the mapped address must not be used again, whatever the
        // capture shows.
        if (v.slot[a] == nullptr && v.recorded_context != 0) forget_context(v.recorded_context);
        break;
      }
      case Kind::kVec3Out:
      case Kind::kQuatOut:
      case Kind::kFloatOut:
        for (int f = 0; f < halvo_capture::output_fields(row.args[a]).count; ++f) {
          // Bits are compared, not values: 0.0 and -0.0 differ, while two NaNs with the same bits
          // agree.
          if (float_bits(v.record[a][f]) != out[static_cast<size_t>(at.output + f)].bits)
            same = false;
        }
        break;
      case Kind::kVersionOut:
      case Kind::kIntOut:
        for (int f = 0; f < halvo_capture::output_fields(row.args[a]).count; ++f) {
          // The cast keeps -1 at 0xFFFFFFFF; widened as a signed number it would fill the upper
          // half too and never match a recorded 32-bit value.
          if (static_cast<uint32_t>(v.out_ints[a][f]) !=
              out[static_cast<size_t>(at.output + f)].bits)
            same = false;
        }
        break;
      default:
        break;
    }
  }
  if (same) return;
  // Every mismatch is counted for the closing line, but only the first few are printed.
  if (++mismatches_ <= kPrintedMismatches) {
    // The replayed result and out-values, shown as the recorded ones are.
    Call got = call;
    if (row.result == Kind::kInt) got.result[0].bits = static_cast<uint32_t>(v.int_result);
    for (int a = 0; a < row.arg_count; ++a) {
      const ArgFields at = halvo_capture::arg_fields(row, a);
      const int outs = halvo_capture::output_fields(row.args[a]).count;
      for (int f = 0; f < outs; ++f) {
        auto& out = got.outputs[static_cast<size_t>(at.output + f)].bits;
        switch (row.args[a]) {
          case Kind::kVersionOut:
          case Kind::kIntOut:
            out = static_cast<uint32_t>(v.out_ints[a][f]);
            break;
          case Kind::kContextSlot:
            out = reinterpret_cast<uint64_t>(v.slot[a]);
            break;
          default:
            out = float_bits(v.record[a][f]);
            break;
        }
      }
    }
    const std::string text = halvo_capture::call_text(got);
    const std::string tail = text.substr(text.rfind(')') + 1);  // " = result, out -> values"
    // An int or void call shows the whole tail, out-values included. Contexts and strings keep the
    // wording chosen above, because got still holds their recorded result.
    if (row.result == Kind::kInt || row.result == Kind::kNone) replayed = tail;
    std::fprintf(
        stderr,
        "halvo-replay: differs at frame %" PRIu64 ", %.3f s, thread %u: recorded %s; replayed%s\n",
        frame, reader_->seconds(call.time_ns), call.thread, halvo_capture::call_text(call).c_str(),
        (row.result == Kind::kInt || row.result == Kind::kNone ? replayed : " = " + replayed)
            .c_str());
  }
}

// A destroyed context's ids go with it: the app may be given the same address again.
void Replayer::forget_context(uint64_t recorded) {
  contexts_.erase(recorded);
  // erase() returns the next valid iterator; advancing an erased one would be undefined.
  for (auto it = ids_.begin(); it != ids_.end();) {
    it = it->first.first == recorded ? ids_.erase(it) : std::next(it);
  }
  for (auto it = silent_.begin(); it != silent_.end();) {
    it = it->first == recorded ? silent_.erase(it) : std::next(it);
  }
}

// Sleeps until the call is due. Each target is measured from the start of the replay, not from the
// call before, so small delays do not add up and a late call goes out at once. With --from 10 and
// --speed 2, a call recorded at 12 s is due 1 s after the start. A speed of 0 returns before the
// division.
void Replayer::pace(uint64_t time_ns) {
  if (options_.speed <= 0.0) return;
  const uint64_t begin = first_time_;
  if (time_ns <= begin) return;
  const auto target =
      wall_start_ + static_cast<uint64_t>(static_cast<double>(time_ns - begin) / options_.speed);
  const uint64_t now = now_ns();
  if (target <= now) return;
  const uint64_t wait = target - now;
  const timespec pause = {static_cast<time_t>(wait / 1000000000u),
                          static_cast<long>(wait % 1000000000u)};
  nanosleep(&pause, nullptr);
}

// Destroys what the capture left open, including after an early stop. The map is cleared because
// its addresses are dead afterwards.
void Replayer::destroy_left_contexts() {
  for (auto& [recorded, replayed] : contexts_) {
    auto* context = reinterpret_cast<vexa_audio_context_*>(replayed);
    vexa_audio_destroy(&context);
  }
  contexts_.clear();
}

int Replayer::run() {
  if (!exports().ready && !exports().prepare()) return 1;
  const uint64_t start = reader_->header().start_monotonic_ns;
  const auto from_ns = start + static_cast<uint64_t>(options_.from * 1e9);
  // Without --to the limit is the largest uint64_t, which no call time can exceed. A call exactly
  // at the limit is still replayed.
  const uint64_t to_ns =
      options_.to < 0.0 ? UINT64_MAX : start + static_cast<uint64_t>(options_.to * 1e9);
  first_time_ = from_ns;
  wall_start_ = now_ns();
  Event event;
  uint64_t frames = 0;
  bool at_to = false;
  while (!stopped_ && reader_->next(&event)) {
    if (event.type == Event::Type::kFile) note_file(event.file);
    if (event.type == Event::Type::kDropped) {
      std::fprintf(stderr,
                   "halvo-replay: frames %" PRIu64 " to %" PRIu64
                   " were dropped by the capture (its buffer was full)\n",
                   frames, frames + event.dropped_frames - 1);
      // Dropped frames still count, so later frame numbers match the capture: at frame 100 with 5
      // dropped, the message says 100 to 104 and the next frame is 105.
      frames += event.dropped_frames;
    }
    if (event.type != Event::Type::kCall) continue;
    const Call& call = event.call;
    if (call.time_ns > to_ns) {
      at_to = true;
      break;
    }
    const bool update = call.id == halvo_capture::kUpdateId;
    if (call.time_ns < from_ns && update) {  // before --from: the scene is set up, not rendered
      ++frames;
      continue;
    }
    // A fresh, zeroed Values for each call, so no pointer or out-value is left over from the one
    // before.
    Values v;
    if (!prepare(call, &v, frames)) {
      ++skipped_;
      // A skipped update is still a recorded frame.
      if (update) ++frames;
      continue;
    }
    // Calls before --from are made without waiting.
    if (call.time_ns >= from_ns) pace(call.time_ns);
    const ExportRow& row = kExports[call.id];
    if (row.meaning == Result::kNewContext && !out_path_.empty()) {
      // The n-th context writes its own file: two contexts cannot share one WAV.
      std::string path = out_path_;
      if (++contexts_made_ > 1) {
        const size_t dot = path.rfind('.');
        const size_t slash = path.rfind('/');
        const std::string suffix = "-" + std::to_string(contexts_made_);
        // A dot counts as an extension only after the last slash: "mix.wav" becomes "mix-2.wav",
        // but "a.b/mix" becomes "a.b/mix-2".
        if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
          path.insert(dot, suffix);
        } else {
          path += suffix;
        }
      }
      setenv("HALVO_OUTPUT_WAV", path.c_str(), 1);
    }
    // run() returns only when the job is done, so the lambda may refer to locals and compare()
    // reads finished results.
    threads_.run(call.thread, [&] {
      void* result = row.result == Kind::kInt ? static_cast<void*>(&v.int_result)
                                              : static_cast<void*>(&v.pointer_result);
      ffi_call(&exports().cif[call.id], FFI_FN(exports().function[call.id]), result, v.args);
    });
    ++calls_;
    compare(call, v, frames);
    if (update) ++frames;
  }
  destroy_left_contexts();
  std::fprintf(stderr,
               "halvo-replay: %" PRIu64 " calls replayed over %" PRIu64 " frames; %" PRIu64
               " differ from the capture; %" PRIu64
               " not made (silent sources, contexts the "
               "replay does not have)\n",
               calls_, frames, mismatches_, skipped_);
  if (at_to) {
    std::fprintf(stderr, "halvo-replay: stopped at --to %g s, before frame %" PRIu64 "\n",
                 options_.to, frames);
  } else if (!stopped_) {
    std::fprintf(stderr, "halvo-replay: %s\n", reader_->where_it_ends().c_str());
  }
  // stopped_ is set by --strict in prepare(); reaching --to or the end of the capture gives 0,
  // even with mismatches.
  return stopped_ ? 1 : 0;
}

}  // namespace halvo_replay
