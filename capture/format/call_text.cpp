/*
 * Turns decoded calls and capture records into single lines of text. call_text takes a call's row
 * from kExports and walks its arguments twice: first for the values passed in, then, after the
 * result, for the values written back. The row's kinds pick the formatting, and arg_fields tells
 * where an argument's values start in the call's flat input and output lists. A ContextNumbers
 * keeps its numbering from line to line, so the numbers depend on the order in which lines are
 * made.
 */
#include "call_text.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace halvo_capture {

namespace {

// Pads with zeros to at least `digits`; a longer value is not cut, and 16 digits, the most a
// uint64_t needs, fit the buffer.
std::string hex(uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%0*" PRIx64, digits, value);
  return text;
}

std::string pointer_text(uint64_t bits) { return bits == 0 ? "NULL" : "0x" + hex(bits, 1); }

// Bytes as a C string literal: printable ASCII as it is, anything else escaped.
std::string quoted(const Value& v) {
  if (v.null) return "NULL";
  std::string out = "\"";
  // Unsigned, so that a byte of 0x80 or more fails the ASCII test and reaches hex as two digits
  // instead of a sign-extended value.
  for (unsigned char c : v.bytes) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      out += "\\x" + hex(c, 2);
    }
  }
  out += '"';
  // The dots stand outside the closing quote, so they cannot be taken for part of the string.
  if (v.cut) out += "...";
  return out;
}

// Keeps the low 32 bits and reads them as signed: 0xffffffff prints as -1.
std::string int_text(uint64_t bits) {
  return std::to_string(static_cast<int32_t>(static_cast<uint32_t>(bits)));
}

// Prints list.count values starting at index `at`; the caller makes sure that many are there.
std::string fields_text(const std::vector<Value>& values, int at, const FieldList& list) {
  std::string out;
  for (int f = 0; f < list.count; ++f) {
    if (f > 0) out += ", ";
    const Value& v = values[static_cast<size_t>(at + f)];
    switch (list.fields[f]) {
      case Field::kFloat:
        out += float_text(static_cast<uint32_t>(v.bits));
        break;
      case Field::kInt:
        out += int_text(v.bits);
        break;
      default:
        out += pointer_text(v.bits);
        break;
    }
  }
  return out;
}

// The parameter names of a row, one by one.
std::string parameter(const ExportRow& row, int n) {
  const char* p = row.parameters;
  // Steps over one space per name, so n must be below the number of names in the row: strchr's
  // result is used unchecked.
  for (int i = 0; i < n; ++i) p = std::strchr(p, ' ') + 1;
  const char* end = std::strchr(p, ' ');
  return end == nullptr ? std::string(p) : std::string(p, end);
}

std::string context_text(uint64_t bits, ContextNumbers* numbers) {
  return numbers != nullptr ? numbers->name(bits) : pointer_text(bits);
}

std::string input_text(const ExportRow& row, const Call& call, int arg, ContextNumbers* numbers) {
  const Kind kind = row.args[arg];
  const ArgFields at = arg_fields(row, arg);
  const Value& first = call.inputs[static_cast<size_t>(at.input)];
  switch (kind) {
    case Kind::kContext:
      return context_text(first.bits, numbers);
    case Kind::kJniEnv:
    case Kind::kJObject:
      return pointer_text(first.bits);
    // A slot takes two inputs: the pointer itself, then the context it pointed to at the call.
    case Kind::kContextSlot:
      if (first.bits == 0) return "NULL";
      return "&" + context_text(call.inputs[static_cast<size_t>(at.input + 1)].bits, numbers);
    case Kind::kInt:
    case Kind::kSoundId:
      return int_text(first.bits);
    case Kind::kFloat:
      return float_text(static_cast<uint32_t>(first.bits));
    case Kind::kName:
      return quoted(first);
    case Kind::kVec3In:
    case Kind::kQuatIn: {
      if (first.bits == 0) return "NULL";
      // The first listed input is the pointer, already tested above. Dropping it leaves count - 1
      // components, which start at at.input + 1 and are all printed as floats.
      FieldList rest = input_fields(kind);
      rest.count = static_cast<uint8_t>(rest.count - 1);
      for (int i = 0; i < rest.count; ++i) rest.fields[i] = Field::kFloat;
      return "{" + fields_text(call.inputs, at.input + 1, rest) + "}";
    }
    case Kind::kMat4In:
      return "{" + fields_text(call.inputs, at.input, input_fields(kind)) + "}";
    // For the remaining kinds just the pointer is told here; call_text appends what was written
    // through it after the result.
    default:
      return first.bits == 0 ? "NULL" : "&out";
  }
}

}  // namespace

std::string float_text(uint32_t bits) {
  float f;
  // Copies the bits rather than converting the number: 0x3f000000 gives 0.5, not 1056964608.
  std::memcpy(&f, &bits, sizeof f);
  char text[48];
  std::snprintf(text, sizeof text, "%.9g [0x%08" PRIx32 "]", static_cast<double>(f), bits);
  return text;
}

std::string hash_text(const uint8_t (&hash)[16]) {
  std::string out;
  for (uint8_t b : hash) out += hex(b, 2);
  return out;
}

std::string ContextNumbers::name(uint64_t bits) {
  if (bits == 0) return "NULL";
  // A context's number is its index in seen_ plus one, so entries must stay in place once added.
  // NULL takes no number.
  for (size_t i = 0; i < seen_.size(); ++i) {
    if (seen_[i] == bits) return "#" + std::to_string(i + 1);
  }
  seen_.push_back(bits);
  return "#" + std::to_string(seen_.size());
}

std::string call_text(const Call& call, ContextNumbers* numbers) {
  // call.id indexes the table directly, so it must be a valid row.
  const ExportRow& row = kExports[call.id];
  std::string line = row.name;
  line += '(';
  for (int a = 0; a < row.arg_count; ++a) {
    if (a > 0) line += ", ";
    line += parameter(row, a) + "=" + input_text(row, call, a, numbers);
  }
  line += ')';
  switch (row.result) {
    case Kind::kNone:
      break;
    case Kind::kInt:
      line += " = " + int_text(call.result[0].bits);
      break;
    case Kind::kContext:
      line += " = " + context_text(call.result[0].bits, numbers);
      break;
    case Kind::kString:
      line += " = " + quoted(call.result[0]);
      break;
    default:
      break;
  }
  // What the call wrote back through its pointers.
  for (int a = 0; a < row.arg_count; ++a) {
    const FieldList outs = output_fields(row.args[a]);
    // An argument with no output fields was told in full in the first pass.
    if (outs.count == 0) continue;
    const ArgFields at = arg_fields(row, a);
    if (call.inputs[static_cast<size_t>(at.input)].bits == 0) continue;  // a NULL pointer
    line += ", " + parameter(row, a) + " -> ";
    // Goes through the same numbering as the inputs, so a context created here as #1 is #1 again
    // when later calls pass it.
    if (row.args[a] == Kind::kContextSlot) {
      line += context_text(call.outputs[static_cast<size_t>(at.output)].bits, numbers);
      continue;
    }
    // Braces mark several fields, as for vector inputs; a single value stands bare.
    const bool record = outs.count > 1;
    if (record) line += '{';
    line += fields_text(call.outputs, at.output, outs);
    if (record) line += '}';
  }
  return line;
}

std::string record_text(const Event& event) {
  switch (event.type) {
    case Event::Type::kFile: {
      const FileFacts& f = event.file;
      // Wrapped in a Value so that quoted escapes the file name like any string argument.
      Value name;
      name.bytes = f.name;
      if (!f.readable) {
        return "file " + quoted(name) + ": not readable by the capture (" + std::strerror(f.error) +
               ")";
      }
      return "file " + quoted(name) + ": " + std::to_string(f.size) + " bytes, xxh3-128 " +
             hash_text(f.hash);
    }
    case Event::Type::kDropped:
      return "dropped " + std::to_string(event.dropped_frames) + " frames (" +
             std::to_string(event.dropped_calls) + " calls): the capture's buffer was full";
    case Event::Type::kEngineVersion:
      return "engine version " + std::to_string(event.engine_major) + "." +
             std::to_string(event.engine_minor) + " behind context " + pointer_text(event.context);
    case Event::Type::kEnd:
      return "end: " + std::to_string(event.total_calls) + " calls recorded";
    case Event::Type::kThread:
      return "thread " + std::to_string(event.call.thread) + " is kernel thread " +
             std::to_string(event.call.kernel_tid) + " (its first calls were dropped)";
    case Event::Type::kUnknown:
      return "a record of a later format version (skipped)";
    case Event::Type::kCall:
      return call_text(event.call);
  }
  // Reached when the type matches none of the cases; the line is then empty.
  return {};
}

}  // namespace halvo_capture
