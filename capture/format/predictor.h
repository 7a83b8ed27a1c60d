// The state both ends of a chunk keep to turn fields into small numbers: each int is sent as
// its difference from the same field's last value, each float's bits as the difference from a
// straight-line guess from its last two, both per export, context and sound. Moving sources
// then cost a few bits per coordinate before zstd. A chunk starts with empty state, so every
// chunk decodes on its own.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace halvo_capture {

class Predictor {
 public:
  void reset() {
    history_.clear();
    contexts_.clear();
  }

  // Where the history of one field lives: the export, the field's place in the call, and the
  // call's context and sound (as far as they are known when the field is coded).
  static uint64_t key(int id, int field, uint32_t context_index, uint32_t sound) {
    return static_cast<uint64_t>(id) << 58 ^ static_cast<uint64_t>(field & 0x3f) << 52 ^
           static_cast<uint64_t>(context_index & 0xfffff) << 32 ^ sound;
  }

  int64_t int_residual(uint64_t key, uint32_t bits) {
    Entry& e = history_[key];
    const int64_t guess = e.count > 0 ? static_cast<int32_t>(e.last) : 0;
    e.push(bits);
    return static_cast<int32_t>(bits) - guess;
  }
  uint32_t int_from(uint64_t key, int64_t residual) {
    Entry& e = history_[key];
    const int64_t guess = e.count > 0 ? static_cast<int32_t>(e.last) : 0;
    const uint32_t bits = static_cast<uint32_t>(wrapping_sum(guess, residual));
    e.push(bits);
    return bits;
  }

  int64_t float_residual(uint64_t key, uint32_t bits) {
    Entry& e = history_[key];
    const int64_t guess = float_guess(e);
    e.push(bits);
    return ordered(bits) - guess;
  }
  uint32_t float_from(uint64_t key, int64_t residual) {
    Entry& e = history_[key];
    const uint32_t bits = unordered(wrapping_sum(float_guess(e), residual));
    e.push(bits);
    return bits;
  }

  // Contexts are numbered 1, 2, ... in the order a chunk first names them; 0 is NULL.
  // Returns the number, and whether it is new in this chunk.
  uint32_t context_index(uint64_t context, bool* is_new) {
    *is_new = false;
    if (context == 0) return 0;
    for (size_t i = 0; i < contexts_.size(); ++i) {
      if (contexts_[i] == context) return static_cast<uint32_t>(i + 1);
    }
    contexts_.push_back(context);
    *is_new = true;
    return static_cast<uint32_t>(contexts_.size());
  }
  // The context numbered index; false if the chunk has not named it.
  bool context_at(uint32_t index, uint64_t* context) const {
    if (index == 0) return *context = 0, true;
    if (index > contexts_.size()) return false;
    *context = contexts_[index - 1];
    return true;
  }
  void add_context(uint64_t context) { contexts_.push_back(context); }
  uint32_t context_count() const { return static_cast<uint32_t>(contexts_.size()); }

 private:
  struct Entry {
    uint32_t last = 0;
    uint32_t before = 0;
    uint32_t count = 0;
    void push(uint32_t bits) {
      before = last;
      last = bits;
      if (count < 2) ++count;
    }
  };

  // A damaged chunk may carry any residual; the sum wraps instead of overflowing.
  static int64_t wrapping_sum(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
  }
  // Float bits mapped to integers that grow with the value, so nearby values are near.
  static int64_t ordered(uint32_t bits) {
    const int32_t b = static_cast<int32_t>(bits);
    return b < 0 ? -static_cast<int64_t>(b & 0x7fffffff) - 1 : b;
  }
  static uint32_t unordered(int64_t value) {
    if (value < 0)
      return static_cast<uint32_t>(~static_cast<uint64_t>(value) & 0x7fffffff) | 0x80000000u;
    return static_cast<uint32_t>(value);
  }
  static int64_t float_guess(const Entry& e) {
    if (e.count == 0) return 0;
    if (e.count == 1) return ordered(e.last);
    return 2 * ordered(e.last) - ordered(e.before);
  }

  std::unordered_map<uint64_t, Entry> history_;
  std::vector<uint64_t> contexts_;
};

}  // namespace halvo_capture
