// The export table (capture/format/exports_table.h) against the header it describes, read as
// text: the same exports in the same order, the same parameter names, and the kind each
// declared type stands for; and its symbols against the client's version script.
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exports_table.h"

namespace {

using halvo_capture::Kind;

// A file that cannot be opened reads as empty text, which the count assertions in both tests then
// report.
std::string slurp(const char* path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Brings a piece of C text to one spelling, so that types can be compared as strings: "const  char
// * " becomes "const char*". Runs of blanks shrink to one, and blanks go at both ends, after '('
// or '*', and before '*', '&', ')' or ','. A blank after '&' stays.
std::string squeeze(const std::string& s) {
  std::string out;
  for (char c : s) {
    // Line breaks become blanks before the tests below, so a declaration spread over several lines
    // reads like one on a single line.
    if (c == '\n' || c == '\t') c = ' ';
    if (c == ' ' && (out.empty() || out.back() == ' ' || out.back() == '(' || out.back() == '*'))
      continue;
    if ((c == '*' || c == '&' || c == ')' || c == ',') && !out.empty() && out.back() == ' ')
      out.pop_back();
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The words of parameters and the entries of types run in step: the n-th name belongs to the n-th
// type. The names are joined by single blanks, the form in which a table row keeps them.
struct Declared {
  std::string result, name, parameters;
  std::vector<std::string> types;
};

// Every "VEXA_AUDIO_API <result> <name>(<parameters>);" at the start of a line.
std::vector<Declared> declarations(const std::string& header) {
  std::vector<Declared> found;
  // The leading newline keeps out a marker in the middle of a line, such as in the macro's own
  // #define.
  const std::string marker = "\nVEXA_AUDIO_API ";
  for (size_t at = header.find(marker); at != std::string::npos; at = header.find(marker, at + 1)) {
    const size_t open = header.find('(', at);
    const size_t close = header.find(");", open);
    const std::string head = squeeze(header.substr(at + marker.size(), open - at - marker.size()));
    Declared d;
    // The name starts after the last blank or star. Both are needed: squeeze turns "const char* f"
    // into "const char*f", where no blank is left between type and name, while "int32_t f" has
    // just the blank.
    const size_t split = head.find_last_of(" *");
    d.name = head.substr(split + 1);
    d.result = squeeze(head.substr(0, split + 1));
    std::stringstream params(squeeze(header.substr(open + 1, close - open - 1)));
    for (std::string p; std::getline(params, p, ',');) {
      p = squeeze(p);
      // An empty C parameter list is written (void); without this stop it would count as one
      // parameter named void.
      if (p == "void") break;
      // The '&' matters for a reference written against its name, "T &pose", which squeeze turns
      // into "T&pose".
      const size_t cut = p.find_last_of(" *&");
      d.types.push_back(squeeze(p.substr(0, cut + 1)));
      d.parameters += (d.parameters.empty() ? "" : " ") + p.substr(cut + 1);
    }
    found.push_back(d);
  }
  return found;
}

// Looks the type up by its exact squeezed text, so const decides between an input and an output
// pointer. A type missing from the map fails the test instead of passing as some default kind.
Kind kind_of(const std::string& type, const std::string& name) {
  static const std::map<std::string, Kind> kinds = {{"vexa_audio_context_*", Kind::kContext},
                                                    {"vexa_audio_context_**", Kind::kContextSlot},
                                                    {"JNIEnv*", Kind::kJniEnv},
                                                    {"jobject", Kind::kJObject},
                                                    {"int32_t", Kind::kInt},
                                                    {"vexa_audio_rendering_mode", Kind::kInt},
                                                    {"float", Kind::kFloat},
                                                    {"const char*", Kind::kName},
                                                    {"const vexa_audio_vec3f*", Kind::kVec3In},
                                                    {"vexa_audio_vec3f*", Kind::kVec3Out},
                                                    {"const vexa_audio_quatf*", Kind::kQuatIn},
                                                    {"vexa_audio_quatf*", Kind::kQuatOut},
                                                    {"const vexa_audio_mat4f&", Kind::kMat4In},
                                                    {"vexa_audio_version*", Kind::kVersionOut},
                                                    {"int32_t*", Kind::kIntOut},
                                                    {"float*", Kind::kFloatOut},
                                                    {"void", Kind::kNone}};
  const auto found = kinds.find(type);
  if (found == kinds.end()) {
    ADD_FAILURE() << "a type the table has no kind for: " << type;
    return Kind::kNone;
  }
  // Sound ids are declared as plain int32_t, so the parameter's name has to tell them apart:
  // "sound_id" gives kSoundId, "frame" would stay kInt. Results are looked up with an empty name
  // and so never become sound ids.
  const bool sound = name.size() > 3 && name.compare(name.size() - 3, 3, "_id") == 0;
  return found->second == Kind::kInt && sound ? Kind::kSoundId : found->second;
}

// Each row is its export's declaration: the same parameter names and the kinds of its types.
TEST(ExportsTable, EachRowIsItsDeclaration) {
  std::map<std::string, Declared> declared;
  for (const Declared& d : declarations(slurp(VEXA_HEADER))) declared[d.name] = d;
  // The loop below goes over the table's rows; this comparison is what notices an export that the
  // header declares and the table lacks.
  ASSERT_EQ(declared.size(), static_cast<size_t>(halvo_capture::kExportCount));
  for (int id = 0; id < halvo_capture::kExportCount; ++id) {
    const halvo_capture::ExportRow& row = halvo_capture::kExports[id];
    SCOPED_TRACE(row.name);
    // Fatal, because operator[] below would otherwise insert an empty declaration and bury the
    // cause under further failures.
    ASSERT_EQ(declared.count(row.name), 1u) << "not declared in the header";
    const Declared& d = declared[row.name];
    EXPECT_EQ(row.parameters, d.parameters);
    // Also fatal: the loop indexes d.types up to the row's count.
    ASSERT_EQ(row.arg_count, static_cast<int>(d.types.size()));
    std::stringstream words(d.parameters);
    for (int a = 0; a < row.arg_count; ++a) {
      std::string word;
      words >> word;
      EXPECT_EQ(row.args[a], kind_of(d.types[static_cast<size_t>(a)], word)) << "argument " << a;
    }
    // The same C type has two kinds: as a parameter const char* is a name, as a result it is a
    // string, so the result is settled before kind_of sees it.
    const Kind result = d.result == "const char*" ? Kind::kString : kind_of(d.result, "");
    EXPECT_EQ(row.result, result);
  }
}

// A row's index is its id in capture files: the version script's order, which only grows.
TEST(ExportsTable, SymbolsAreTheVersionScriptsInOrder) {
  std::stringstream map(slurp(VEXA_EXPORTS_MAP));
  std::vector<std::string> symbols;
  for (std::string line; std::getline(map, line);) {
    const size_t start = line.find_first_not_of(' ');
    // Keeps lines that end in ';' and hold no ':', which leaves out labels and the opening of a
    // version block. The blank-line test must come first, as back() may not be called on an empty
    // string.
    if (start == std::string::npos || line.back() != ';' || line.find(':') != std::string::npos)
      continue;
    // Drops the indent and the semicolon: for "  vexa_audio_create;" start is 2 and the size 20,
    // which leaves 17 characters.
    const std::string symbol = line.substr(start, line.size() - start - 1);
    // The wildcard and the closing brace also end in a semicolon but name no export.
    if (symbol != "*" && symbol != "}") symbols.push_back(symbol);
  }
  ASSERT_EQ(symbols.size(), static_cast<size_t>(halvo_capture::kExportCount));
  for (int id = 0; id < halvo_capture::kExportCount; ++id) {
    // A symbol inserted in the middle of either list shifts all those after it, so the mismatches
    // start at the first id whose meaning in existing captures would change.
    EXPECT_EQ(halvo_capture::kExports[id].symbol, symbols[static_cast<size_t>(id)]);
  }
}

}  // namespace
