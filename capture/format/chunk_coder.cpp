/*
 * Packs the capture buffer's word records into compact bytes, and turns such bytes back into
 * events. The encoder and the decoder keep matching state: a predictor, the last call's time, and
 * the context and sound that pick a prediction key. Both must walk the fields in the same order
 * and update that state at the same steps, or what follows the first mismatch decodes wrong.
 * begin_chunk() has to run before a chunk's first record on either side. Calls carry no length,
 * while the capture's own records do, so only the latter can be skipped when unknown.
 */
#include "chunk_coder.h"

#include "file_layout.h"

namespace halvo_capture {

namespace {

// Context and sound are unknown to the fields coded before them.
constexpr uint32_t kNoContext = 0xfffff;
constexpr uint32_t kNoSound = 0xffffffff;

// Words the field takes up in the buffer, marker included. A marker is 0 for NULL, else (length <<
// 1 | cut) + 1: five uncut bytes give 11, and (11 - 1) >> 1 is 5 again. A string result has a
// fixed room whatever its length; a name takes only what its length needs.
uint32_t string_words(Kind kind, uint32_t marker) {
  if (kind == Kind::kString) return bytes_words(kMaxStringBytes);
  return marker == 0 ? 1 : name_field_words((marker - 1) >> 1);
}

void put_bytes(const uint8_t* bytes, size_t size, std::string* out) {
  out->append(reinterpret_cast<const char*>(bytes), size);
}

}  // namespace

// Moves raw past the words it codes, so the next list starts where this one ended. index also runs
// on through all the lists of a call, so that each field position has its own key; it counts
// fields that are not predicted too.
void ChunkEncoder::put_fields(const FieldList& list, Kind kind, const uint32_t*& raw, int id,
                              int* index, std::string* out) {
  for (int f = 0; f < list.count; ++f, ++*index) {
    const uint64_t key = Predictor::key(id, *index, context_index_, sound_);
    switch (list.fields[f]) {
      case Field::kPresent:
        out->push_back(*raw++ != 0 ? 1 : 0);
        break;
      case Field::kInt: {
        const uint32_t bits = *raw++;
        put_varint(out, zigzag(predictor_.int_residual(key, bits)));
        // Set after the key is made: the id is predicted under the sound before it, later fields
        // under the id itself.
        if (kind == Kind::kSoundId) sound_ = bits;
        break;
      }
      case Field::kFloat:
        put_varint(out, zigzag(predictor_.float_residual(key, *raw++)));
        break;
      case Field::kPointer:
        put_varint(out, raw[0] | static_cast<uint64_t>(raw[1]) << 32);
        raw += 2;
        break;
      case Field::kContext: {
        const uint64_t bits = raw[0] | static_cast<uint64_t>(raw[1]) << 32;
        raw += 2;
        bool is_new = false;
        const uint32_t number = predictor_.context_index(bits, &is_new);
        put_varint(out, number);
        // The full bits follow only when the chunk first meets this context; after that the number
        // alone stands for it.
        if (is_new) put_fixed64(out, bits);
        // The first context of a call stays in the key; a later one does not replace it.
        if (context_index_ == kNoContext) context_index_ = number;
        break;
      }
      case Field::kBytes: {
        const uint32_t marker = raw[0];
        put_varint(out, marker);
        const uint32_t words = string_words(kind, marker);
        if (marker != 0) {
          const uint32_t length = (marker - 1) >> 1;
          const auto* bytes = reinterpret_cast<const uint8_t*>(raw + 1);
          put_bytes(bytes, length, out);
          if (kind == Kind::kName) {
            std::string name(reinterpret_cast<const char*>(bytes), length);
            // begin_chunk() does not clear names_seen_, so a name gets one file record in the
            // encoder's whole life, not one per chunk.
            if (names_seen_.insert(name).second) put_file(name);
          }
        }
        raw += words;
        break;
      }
    }
  }
}

// The payload is built apart because its length must precede it. The record waits in files_, which
// add_call() writes ahead of the call. The cut bit in the name's marker is always clear here.
void ChunkEncoder::put_file(const std::string& name) {
  const FileFacts facts = lookup_(name);
  std::string payload;
  put_varint(&payload, (static_cast<uint64_t>(name.size()) << 1) + 1);
  payload += name;
  payload.push_back(facts.readable ? 1 : 0);
  if (facts.readable) {
    put_varint(&payload, facts.size);
    put_bytes(facts.hash, sizeof facts.hash, &payload);
  } else {
    put_varint(&payload, static_cast<uint64_t>(facts.error));
  }
  files_.push_back(static_cast<char>(kTagFile));
  put_varint(&files_, payload.size());
  files_ += payload;
}

// Codes into call_ and files_ first, since a new name is found only midway through the call but
// its file record must come before it.
void ChunkEncoder::add_call(const uint32_t* raw, std::string* out) {
  const uint32_t header = raw[0];
  const int id = static_cast<int>(raw_tag(header));
  const ExportRow& row = kExports[id];
  call_.clear();
  files_.clear();
  call_.push_back(static_cast<char>(id));
  const bool new_thread = (raw_flags(header) & kRawNewThread) != 0;
  call_.push_back(new_thread ? kCallFlagNewThread : 0);
  put_varint(&call_, raw[1]);
  const uint64_t time = raw[2] | static_cast<uint64_t>(raw[3]) << 32;
  // Calls may be out of time order, so the step is signed: 990 after 1000 is stored as -10. The
  // first call of a chunk counts from 0 and so carries its full time.
  put_varint(&call_, zigzag(static_cast<int64_t>(time - last_time_)));
  last_time_ = time;
  const uint32_t* at = raw + kRawFixedWords;
  if (new_thread) put_varint(&call_, *at++);
  // The resync words are stepped over and not stored; without this the arguments would be read two
  // words early.
  if ((raw_flags(header) & kRawResync) != 0) at += 2;

  context_index_ = kNoContext;
  sound_ = kNoSound;
  int index = 0;
  for (int a = 0; a < row.arg_count; ++a) {
    put_fields(input_fields(row.args[a]), row.args[a], at, id, &index, &call_);
  }
  // The buffer holds the inputs of every argument before the first output, so this cannot be
  // merged with the loop above.
  for (int a = 0; a < row.arg_count; ++a) {
    put_fields(output_fields(row.args[a]), row.args[a], at, id, &index, &call_);
  }
  put_fields(result_fields(row.result), row.result, at, id, &index, &call_);
  *out += files_;
  *out += call_;
}

// A record whose tag matches no branch adds nothing to out.
void ChunkEncoder::add_record(const uint32_t* raw, std::string* out) {
  const uint32_t tag = raw_tag(raw[0]);
  if (tag < kExportCount) {
    add_call(raw, out);
  } else if (tag == kTagEngineVersion) {
    // [header][thread][time][time][context][context][major][minor]
    std::string payload;
    put_fixed64(&payload, raw[4] | static_cast<uint64_t>(raw[5]) << 32);
    put_varint(&payload, zigzag(static_cast<int32_t>(raw[6])));
    put_varint(&payload, zigzag(static_cast<int32_t>(raw[7])));
    out->push_back(static_cast<char>(kTagEngineVersion));
    put_varint(out, payload.size());
    *out += payload;
  } else if (tag == kTagThread) {
    // [header][thread][time][time][kernel id]
    std::string payload;
    put_varint(&payload, raw[1]);
    put_varint(&payload, raw[4]);
    out->push_back(static_cast<char>(kTagThread));
    put_varint(out, payload.size());
    *out += payload;
  }
}

void ChunkEncoder::add_dropped(uint64_t frames, uint64_t calls, std::string* out) {
  std::string payload;
  put_varint(&payload, frames);
  put_varint(&payload, calls);
  out->push_back(static_cast<char>(kTagDropped));
  put_varint(out, payload.size());
  *out += payload;
}

void ChunkEncoder::add_end(uint64_t total_calls, std::string* out) {
  std::string payload;
  put_varint(&payload, total_calls);
  out->push_back(static_cast<char>(kTagEnd));
  put_varint(out, payload.size());
  *out += payload;
}

// ---- reading ---------------------------------------------------------------------------------

namespace {

// Returns false through the comma operator: the message is assigned, then false is the result.
// NULL and an empty string stay distinct, as marker 0 and marker 1.
bool read_bytes_field(ByteReader* in, Kind kind, Value* value, std::string* error) {
  const uint64_t marker = in->varint();
  if (!in->ok()) return *error = "cut inside a name", false;
  if (marker == 0) {
    value->null = true;
    return true;
  }
  const uint64_t length = (marker - 1) >> 1;
  const uint64_t limit = kind == Kind::kString ? kMaxStringBytes : kMaxNameBytes;
  // Checked before the bytes are taken, so a damaged length cannot ask for a huge copy.
  if (length > limit) return *error = "a name longer than any capture records", false;
  const uint8_t* bytes = in->bytes(length);
  if (bytes == nullptr) return *error = "cut inside a name", false;
  value->bytes.assign(reinterpret_cast<const char*>(bytes), length);
  value->cut = ((marker - 1) & 1) != 0;
  value->bits = marker;
  return true;
}

}  // namespace

// Mirror of put_fields(): a change to the order of fields, keys or state updates in one has to be
// made in the other.
bool ChunkDecoder::read_fields(ByteReader* in, const FieldList& list, Kind kind, int id, int* index,
                               std::vector<Value>* values, std::string* error) {
  for (int f = 0; f < list.count; ++f, ++*index) {
    const uint64_t key = Predictor::key(id, *index, context_index_, sound_);
    Value value;
    switch (list.fields[f]) {
      case Field::kPresent: {
        const uint8_t b = in->byte();
        if (b > 1) return *error = "a presence flag that is neither 0 nor 1", false;
        value.bits = b;
        break;
      }
      case Field::kInt:
        value.bits = predictor_.int_from(key, unzigzag(in->varint()));
        if (kind == Kind::kSoundId) sound_ = static_cast<uint32_t>(value.bits);
        break;
      case Field::kFloat:
        value.bits = predictor_.float_from(key, unzigzag(in->varint()));
        break;
      case Field::kPointer:
        value.bits = in->varint();
        break;
      case Field::kContext: {
        const uint64_t number = in->varint();
        // Leaves only the switch; the check below it reports the cut.
        if (!in->ok()) break;
        // A number one past the known contexts introduces a new one: with two known, 3 is followed
        // by eight bytes of bits.
        if (number == predictor_.context_count() + 1) {
          value.bits = in->fixed64();
          if (value.bits == 0) return *error = "a new context that is NULL", false;
          predictor_.add_context(value.bits);
        } else if (number > 0xfffff ||
                   !predictor_.context_at(static_cast<uint32_t>(number), &value.bits)) {
          // The range is tested before the cast to 32 bits, which would otherwise turn 0x100000001
          // into context 1.
          return *error = "a context the chunk has not named", false;
        }
        if (context_index_ == kNoContext) context_index_ = static_cast<uint32_t>(number);
        break;
      }
      case Field::kBytes:
        if (!read_bytes_field(in, kind, &value, error)) return false;
        break;
    }
    // One check covers the reads above that do not test the reader themselves, before the value is
    // handed on.
    if (!in->ok()) return *error = "cut inside a call", false;
    values->push_back(std::move(value));
  }
  return true;
}

bool ChunkDecoder::read_call(ByteReader* in, int id, Call* call, std::string* error) {
  const ExportRow& row = kExports[id];
  call->id = id;
  const uint8_t flags = in->byte();
  // An unknown flag could mean extra fields, and a call has no length by which to step over them.
  if ((flags & ~kCallFlagNewThread) != 0) return *error = "unknown call flags", false;
  const uint64_t thread = in->varint();
  if (thread == 0 || thread > 0xffffffffu) return *error = "a thread numbered 0", false;
  call->thread = static_cast<uint32_t>(thread);
  // Unsigned addition wraps, so a step of -10 cast to 64 bits still takes 10 away.
  last_time_ += static_cast<uint64_t>(unzigzag(in->varint()));
  call->time_ns = last_time_;
  if ((flags & kCallFlagNewThread) != 0) call->kernel_tid = static_cast<uint32_t>(in->varint());
  if (!in->ok()) return *error = "cut inside a call", false;
  context_index_ = kNoContext;
  sound_ = kNoSound;
  int index = 0;
  for (int a = 0; a < row.arg_count; ++a) {
    if (!read_fields(in, input_fields(row.args[a]), row.args[a], id, &index, &call->inputs, error))
      return false;
  }
  for (int a = 0; a < row.arg_count; ++a) {
    if (!read_fields(in, output_fields(row.args[a]), row.args[a], id, &index, &call->outputs,
                     error))
      return false;
  }
  return read_fields(in, result_fields(row.result), row.result, id, &index, &call->result, error);
}

bool ChunkDecoder::read_own(ByteReader* in, uint8_t tag, Event* event, std::string* error) {
  const uint64_t length = in->varint();
  const uint8_t* payload = in->bytes(length);
  if (payload == nullptr) return *error = "cut inside a record", false;
  // A reader of its own keeps the fields inside the payload. Bytes left over at its end are
  // ignored, as in has already moved past them.
  ByteReader p(payload, length);
  switch (tag) {
    case kTagFile: {
      event->type = Event::Type::kFile;
      Value name;
      if (!read_bytes_field(&p, Kind::kName, &name, error) || name.null)
        return *error = "a file record without a name", false;
      event->file.name = name.bytes;
      event->file.readable = p.byte() == 1;
      if (event->file.readable) {
        event->file.size = p.varint();
        const uint8_t* hash = p.bytes(sizeof event->file.hash);
        // A short payload leaves the hash as zeros here and is refused after the switch.
        if (hash != nullptr) std::copy(hash, hash + sizeof event->file.hash, event->file.hash);
      } else {
        event->file.error = static_cast<int>(p.varint());
      }
      break;
    }
    case kTagDropped:
      event->type = Event::Type::kDropped;
      event->dropped_frames = p.varint();
      event->dropped_calls = p.varint();
      break;
    case kTagEnd:
      event->type = Event::Type::kEnd;
      event->total_calls = p.varint();
      break;
    case kTagEngineVersion:
      event->type = Event::Type::kEngineVersion;
      event->context = p.fixed64();
      event->engine_major = static_cast<int32_t>(unzigzag(p.varint()));
      event->engine_minor = static_cast<int32_t>(unzigzag(p.varint()));
      break;
    case kTagThread:
      event->type = Event::Type::kThread;
      event->call.thread = static_cast<uint32_t>(p.varint());
      event->call.kernel_tid = static_cast<uint32_t>(p.varint());
      break;
    default:
      event->type = Event::Type::kUnknown;  // a later minor version's record: skipped
      return true;
  }
  if (!p.ok()) return *error = "a record shorter than its fields", false;
  return true;
}

// Clears the event first, because the call's values are appended to its vectors. Having no bytes
// left is also an error here, so the caller must stop at the chunk's end itself.
bool ChunkDecoder::next(ByteReader* in, Event* event, std::string* error) {
  *event = Event{};
  const uint8_t tag = in->byte();
  if (!in->ok()) return *error = "no record", false;
  if (tag < kExportCount) {
    event->type = Event::Type::kCall;
    return read_call(in, tag, &event->call, error);
  }
  if (tag >= kFirstOwnTag) return read_own(in, tag, event, error);
  // Tags between the exports and the capture's own records have no known layout or length, so
  // reading cannot go on.
  return *error = "unknown record tag " + std::to_string(tag), false;
}

}  // namespace halvo_capture
