/*
 * Turns recorded calls, floats and log lines into readable text on a stream. A call's printer
 * walks its arguments and hands each to print_arg, which picks the form by the type held and
 * passes floats on to their own printer.
 */
#include <charconv>
#include <cmath>
#include <cstring>
#include <ostream>

#include "recording_engine.h"

namespace fake_engine {

namespace {

void print_arg(const Arg& arg, std::ostream* out) {
  if (const auto* integer = std::get_if<int32_t>(&arg)) {
    *out << *integer;
  } else if (const auto* number = std::get_if<FloatBits>(&arg)) {
    PrintTo(*number, out);
  } else if (const void* pointer = std::get<const void*>(arg)) {
    *out << pointer;
  } else {
    *out << "null";
  }
}

}  // namespace

void PrintTo(const FloatBits& value, std::ostream* out) {
  float number;
  std::memcpy(&number, &value.bits, sizeof number);
  if (std::isnan(number)) {
    // NaNs differ only in their payload, which the recorder keeps.
    const auto flags = out->flags();
    *out << "nan(0x" << std::hex << value.bits << ")";
    // The hex setting sticks to a stream, so without this later integers would print in base 16.
    out->flags(flags);
    return;
  }
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, number).ptr;
  // to_chars writes no terminating zero, so the length comes from its end pointer.
  out->write(text, end - text);
}

void PrintTo(const Call& call, std::ostream* out) {
  *out << call.op << "(";
  const char* separator = "";
  for (const Arg& arg : call.args) {
    *out << separator;
    print_arg(arg, out);
    separator = ", ";
  }
  *out << ")";
}

void PrintTo(const LogLine& line, std::ostream* out) {
  *out << "log(" << line.priority << ", " << line.tag << ", \"" << line.text << "\")";
}

}  // namespace fake_engine
