// One export of the capture library: record the arguments, call the real client, record what
// it returned and wrote back, publish the record. The fields of each argument type are those
// of record_fields.h; a static_assert holds each export to its row of the table.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "recorder.h"
#include "ticks.h"

namespace halvo_capture {

namespace put {

inline uint32_t bits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}
// Two words, low first, in one store (the words are little-endian on every target).
inline void word64(uint32_t* w, uint64_t value) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__);
  std::memcpy(w, &value, sizeof value);
}
inline void pointer(uint32_t*& w, const void* p) {
  word64(w, static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)));
  w += 2;
}
inline void name(uint32_t*& w, const char* s, uint32_t length) {
  if (s == nullptr) {
    *w++ = 0;
    return;
  }
  const uint32_t cut = length > kMaxNameBytes ? 1 : 0;
  if (cut) length = kMaxNameBytes;
  *w++ = (length << 1 | cut) + 1;
  if (length > 0) {
    w[(length - 1) / 4] = 0;  // the last word's unused bytes are zero
    std::memcpy(w, s, length);
  }
  w += (length + 3) / 4;
}
inline uint32_t name_length(const char* s) { return s == nullptr ? 0 : std::strlen(s); }
inline uint32_t name_words(uint32_t length) {
  return bytes_words(length > kMaxNameBytes ? kMaxNameBytes : length);
}

// Inputs, written before the call.
inline void input(uint32_t*& w, vexa_audio_context_* c) { pointer(w, c); }
inline void input(uint32_t*& w, vexa_audio_context_** slot) {
  *w++ = slot != nullptr;
  pointer(w, slot != nullptr ? *slot : nullptr);
}
inline void input(uint32_t*& w, JNIEnv* env) { pointer(w, env); }
inline void input(uint32_t*& w, jobject object) { pointer(w, object); }
inline void input(uint32_t*& w, int32_t v) { *w++ = static_cast<uint32_t>(v); }
inline void input(uint32_t*& w, float f) { *w++ = bits(f); }
// A record's fields copied as they are (floats bit for bit), or zeros for NULL.
template <typename Record>
inline void fields_of(uint32_t*& w, const Record* r) {
  static_assert(sizeof(Record) % 4 == 0);
  if (r != nullptr) {
    std::memcpy(w, r, sizeof(Record));
  } else {
    std::memset(w, 0, sizeof(Record));
  }
  w += sizeof(Record) / 4;
}
inline void input(uint32_t*& w, const vexa_audio_vec3f* v) {
  *w++ = v != nullptr;
  fields_of(w, v);
}
inline void input(uint32_t*& w, const vexa_audio_quatf* q) {
  *w++ = q != nullptr;
  fields_of(w, q);
}
inline void input(uint32_t*& w, const vexa_audio_mat4f& m) { fields_of(w, &m); }
template <typename T, typename = std::enable_if_t<std::is_pointer_v<T>>>
inline void input(uint32_t*& w, T out) {  // out pointers: only whether they are NULL
  *w++ = out != nullptr;
}

// Outputs, written after the call: what the call left behind the pointer (nothing if NULL).
template <typename T>
inline void output(uint32_t*&, T) {}
inline void output(uint32_t*& w, vexa_audio_context_** slot) {
  pointer(w, slot != nullptr ? *slot : nullptr);
}
inline void output(uint32_t*& w, vexa_audio_vec3f* v) { fields_of(w, v); }
inline void output(uint32_t*& w, vexa_audio_quatf* q) { fields_of(w, q); }
inline void output(uint32_t*& w, vexa_audio_version* v) { fields_of(w, v); }
inline void output(uint32_t*& w, int32_t* v) { *w++ = v ? static_cast<uint32_t>(*v) : 0; }
inline void output(uint32_t*& w, float* v) { *w++ = v ? bits(*v) : 0; }

inline void result(uint32_t*& w, int32_t r) { *w++ = static_cast<uint32_t>(r); }
inline void result(uint32_t*& w, vexa_audio_context_* c) { pointer(w, c); }
inline void result(uint32_t*& w, const char* s) {
  uint32_t* const end = w + bytes_words(kMaxStringBytes);
  std::memset(w, 0, bytes_words(kMaxStringBytes) * 4);
  if (s == nullptr) {
    *w = 0;
  } else {
    name(w, s, static_cast<uint32_t>(strnlen(s, kMaxStringBytes)));
  }
  w = end;
}

// The words a name argument adds, its length kept for writing it; nothing for other types.
inline uint32_t name_words_of(const char* s, uint32_t* length) {
  *length = name_length(s);
  return name_words(*length);
}
template <typename T>
inline uint32_t name_words_of(T, uint32_t*) {
  return 0;
}

// Words of the fields of one argument (inputs and outputs), fixed by its type; names add theirs.
template <typename T>
constexpr uint32_t fixed_words() {
  constexpr Kind kind = detail::kind_of<T>();
  uint32_t words = 0;
  constexpr FieldList in = input_fields(kind), out = output_fields(kind);
  for (int i = 0; i < in.count; ++i) {
    words += in.fields[i] == Field::kPointer || in.fields[i] == Field::kContext ? 2 : 1;
  }
  for (int i = 0; i < out.count; ++i) {
    words += out.fields[i] == Field::kPointer || out.fields[i] == Field::kContext ? 2 : 1;
  }
  return kind == Kind::kName ? 0 : words;
}
template <typename R>
constexpr uint32_t result_words() {
  constexpr Kind kind = detail::result_kind_of<R>();
  if constexpr (kind == Kind::kString) return bytes_words(kMaxStringBytes);
  if constexpr (kind == Kind::kContext) return 2;
  if constexpr (kind == Kind::kNone) return 0;
  return 1;
}

}  // namespace put

template <int Id, typename R, typename... Args>
constexpr bool matches_row() {
  constexpr ExportRow row = detail::Signature<R(Args...)>::row(
      kExports[Id].symbol, kExports[Id].name, kExports[Id].parameters, kExports[Id].meaning);
  if (row.result != kExports[Id].result || row.arg_count != kExports[Id].arg_count) return false;
  for (int i = 0; i < row.arg_count; ++i) {
    if (row.args[i] != kExports[Id].args[i]) return false;
  }
  return true;
}

// The record for a call of export id when the fast path cannot take it: the thread's first
// call (which adds its kernel id), or the buffer full or dropping. Adds its own words to *words
// and sets *flags. nullptr if nothing is recorded; else *fields is where the fields go.
uint32_t* begin_record_slow(int id, uint64_t time, uint32_t* words, uint32_t* flags,
                            uint32_t** fields);

template <typename T>
struct Identity {
  using Type = T;
};

// Writes the inputs into a reserved record, makes the call, writes what it returned and wrote
// back, and publishes the record.
template <int Id, typename R, typename... Args>
[[gnu::always_inline]] inline R record_call(R (*real)(Args...), uint32_t* record, uint32_t* w,
                                            uint32_t header, [[maybe_unused]] uint32_t name_length,
                                            typename Identity<Args>::Type... args) {
  (
      [&] {
        if constexpr (std::is_same_v<Args, const char*>) {
          put::name(w, args, name_length);
        } else {
          put::input(w, args);
        }
      }(),
      ...);
  if constexpr (std::is_void_v<R>) {
    real(args...);
    (put::output(w, args), ...);
    Ring::publish(record, header);
  } else {
    const R r = real(args...);
    (put::output(w, args), ...);
    put::result(w, r);
    Ring::publish(record, header);
    return r;
  }
}

template <typename R, typename... Args>
constexpr uint32_t call_words() {
  return kRawFixedWords + (put::fixed_words<Args>() + ... + 0) + put::result_words<R>();
}

// Everything the fast path does not take: the first call of the process or of a thread, the
// capture off, the buffer full or dropping.
template <int Id, typename R, typename... Args>
[[gnu::noinline, gnu::cold]] R forward_slow(typename Identity<Args>::Type... args) {
  using Real = R (*)(Args...);
  if (__atomic_load_n(&g_recorder.real[0], __ATOMIC_ACQUIRE) == nullptr) resolve_client();
  const auto real = reinterpret_cast<Real>(__atomic_load_n(&g_recorder.real[Id], __ATOMIC_ACQUIRE));
  if (!g_recorder.recording.load(std::memory_order_relaxed)) return real(args...);
  uint32_t name_length = 0;
  uint32_t words = call_words<R, Args...>() + (put::name_words_of(args, &name_length) + ... + 0);
  uint32_t flags = 0;
  uint32_t* w = nullptr;
  uint32_t* record = begin_record_slow(Id, read_ticks(), &words, &flags, &w);
  if (record == nullptr) return real(args...);
  return record_call<Id, R, Args...>(real, record, w, raw_header(words, Id, flags), name_length,
                                     args...);
}

// Called as forward<id>(vexa_audio_pause, context) from the export itself: its own type gives
// the argument types exactly (a reference stays a reference).
template <int Id, typename R, typename... Args>
[[gnu::always_inline]] inline R forward(R (*)(Args...), typename Identity<Args>::Type... args) {
  static_assert(matches_row<Id, R, Args...>(), "the export differs from its row in the table");
  using Real = R (*)(Args...);
  const auto real = reinterpret_cast<Real>(__atomic_load_n(&g_recorder.real[Id], __ATOMIC_ACQUIRE));
  if (__builtin_expect(real == nullptr, 0)) return forward_slow<Id, R, Args...>(args...);
  const uint32_t thread = t_thread;
  if (__builtin_expect(thread == 0 || !g_recorder.fast.load(std::memory_order_relaxed), 0)) {
    return forward_slow<Id, R, Args...>(args...);
  }
  uint32_t name_length = 0;
  const uint32_t words =
      call_words<R, Args...>() + (put::name_words_of(args, &name_length) + ... + 0);
  uint32_t* record;
  if (__builtin_expect(!g_recorder.ring.reserve(words, &record), 0)) {
    return forward_slow<Id, R, Args...>(args...);
  }
  record[1] = thread;
  put::word64(record + 2, read_ticks());
  return record_call<Id, R, Args...>(real, record, record + kRawFixedWords,
                                     raw_header(words, Id, 0), name_length, args...);
}

}  // namespace halvo_capture
