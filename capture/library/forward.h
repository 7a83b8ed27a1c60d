// One export of the capture library: record the arguments, call the real client, record what
// it returned and wrote back, publish the record. The fields of each argument type are those
// of record_fields.h; a static_assert holds each export to its row of the table.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A name argument measured before its record is reserved (the general path: any name).
struct NameField {
  uint32_t marker = 0;  // the field's first word: 0 for NULL, else (length << 1 | cut) + 1
  uint32_t length = 0;  // the bytes recorded (at most kMaxNameBytes)
  uint32_t words = 1;   // the field's words in the buffer (name_field_words)
};

inline NameField measure_name(const char* s) {
  NameField f;
  if (s == nullptr) return f;
  const size_t length = strnlen(s, kMaxNameBytes + 1);
  const uint32_t cut = length > kMaxNameBytes ? 1 : 0;
  f.length = cut ? kMaxNameBytes : static_cast<uint32_t>(length);
  f.marker = (f.length << 1 | cut) + 1;
  f.words = name_field_words(f.length);
  return f;
}

inline void name(uint32_t*& w, const char* s, const NameField& f) {
  *w = f.marker;
  if (s != nullptr) {
    std::memcpy(w + 1, s, f.length);
  }
  w += f.words;
}

// The fast path's names: shorter than two blocks, and read as two 16-byte loads at the name's
// start, which may go past its end but only within the page it starts in (a mapped page is
// readable to its end, so the loads cannot fault); a name near its page's end, longer, or NULL
// takes the general path. A sanitizer would report the bytes past the end (an overflow, or a
// race with whoever owns them), so a sanitized build takes the general path for every name.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define HALVO_CAPTURE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define HALVO_CAPTURE_SANITIZED 1
#endif
#endif
#if defined(__SSE2__) && !defined(HALVO_CAPTURE_SANITIZED)
#define HALVO_CAPTURE_SHORT_NAMES 1

struct ShortName {
  __m128i low, high;  // the 32 bytes at the name's start
  uint32_t marker;    // the field's first word
};

inline constexpr uintptr_t kPageBytes = 4096;  // the smallest page of x86-64
inline constexpr uint32_t kShortNameBytes = 2 * kNameBlockBytes;

inline __m128i block_at(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }

// One test for both: s - 1 wraps to the top of a page for NULL (and for a page's first byte,
// which then takes the general path too).
inline bool short_name(const char* s, ShortName* n) {
  if (((reinterpret_cast<uintptr_t>(s) - 1) & (kPageBytes - 1)) >= kPageBytes - kShortNameBytes) {
    return false;
  }
  n->low = block_at(s);
  n->high = block_at(s + kNameBlockBytes);
  // Most names end in the first block: the second is looked at only when the first has no end.
  const __m128i zero = _mm_setzero_si128();
  uint64_t ends = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(zero, n->low)));
  if (ends == 0) {
    ends = static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(zero, n->high))) << 16;
    if (ends == 0) return false;
  }
  n->marker = static_cast<uint32_t>(__builtin_ctzll(ends) << 1) + 1;
  return true;
}

// Both blocks, whatever the length: name_field_words gives a short name two.
inline void name(uint32_t*& w, const char*, const ShortName& n) {
  w[0] = n.marker;
  _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 1), n.low);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(w + 1 + kNameBlockBytes / 4), n.high);
  w += name_field_words(0);
}
#else
struct ShortName {};
inline bool short_name(const char*, ShortName*) { return false; }
inline void name(uint32_t*&, const char*, const ShortName&) {}
#endif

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
  if (s != nullptr) {
    const auto length = static_cast<uint32_t>(strnlen(s, kMaxStringBytes));
    *w = (length << 1) + 1;
    std::memcpy(w + 1, s, length);
  }
  w = end;
}

// The words a name argument adds, measured for writing it; nothing for other types.
inline uint32_t name_words_of(const char* s, NameField* field) {
  *field = measure_name(s);
  return field->words;
}
template <typename T>
inline uint32_t name_words_of(T, NameField*) {
  return 0;
}
// Whether a name argument is short (loaded into *name); true for other types.
inline bool short_name_of(const char* s, ShortName* name) { return short_name(s, name); }
template <typename T>
inline bool short_name_of(T, ShortName*) {
  return true;
}
template <typename T>
constexpr uint32_t short_name_words() {
  return std::is_same_v<T, const char*> ? name_field_words(0) : 0;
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
// A name argument is written from name, as measured (put::NameField) or loaded (put::ShortName).
template <int Id, typename R, typename... Args, typename Name>
[[gnu::always_inline]] inline R record_call(R (*real)(Args...), uint32_t* record, uint32_t* w,
                                            uint32_t header, [[maybe_unused]] const Name& name,
                                            typename Identity<Args>::Type... args) {
  (
      [&] {
        if constexpr (std::is_same_v<Args, const char*>) {
          put::name(w, args, name);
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
  put::NameField name;
  uint32_t words = call_words<R, Args...>() + (put::name_words_of(args, &name) + ... + 0);
  uint32_t flags = 0;
  uint32_t* w = nullptr;
  uint32_t* record = begin_record_slow(Id, read_ticks(), &words, &flags, &w);
  if (record == nullptr) return real(args...);
  return record_call<Id, R, Args...>(real, record, w, raw_header(words, Id, flags), name, args...);
}

// The fast path of a call with a name that is not short (put::short_name): measured by the
// general path, out of line.
template <int Id, typename R, typename... Args>
[[gnu::noinline]] R forward_measured(R (*real)(Args...), uint32_t thread,
                                     typename Identity<Args>::Type... args) {
  put::NameField name;
  const uint32_t words = call_words<R, Args...>() + (put::name_words_of(args, &name) + ... + 0);
  uint32_t* record;
  if (!g_recorder.ring.reserve(words, &record)) return forward_slow<Id, R, Args...>(args...);
  record[1] = thread;
  put::word64(record + 2, read_ticks());
  return record_call<Id, R, Args...>(real, record, record + kRawFixedWords,
                                     raw_header(words, Id, 0), name, args...);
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
  put::ShortName name;
  if (!(put::short_name_of(args, &name) && ...)) {
    return forward_measured<Id, R, Args...>(real, thread, args...);
  }
  constexpr uint32_t words = call_words<R, Args...>() + (put::short_name_words<Args>() + ... + 0);
  uint32_t* record;
  if (__builtin_expect(!g_recorder.ring.reserve(words, &record), 0)) {
    return forward_slow<Id, R, Args...>(args...);
  }
  record[1] = thread;
  put::word64(record + 2, read_ticks());
  return record_call<Id, R, Args...>(real, record, record + kRawFixedWords,
                                     raw_header(words, Id, 0), name, args...);
}

}  // namespace halvo_capture
