/*
 * Builds JSON text by appending to strings. Object keys, text values and array items get their
 * quotes from json_string, which copies UTF-8 sequences and escapes what is left byte by byte. The
 * typed JsonObject methods go through raw, which places the commas and returns the object for
 * chaining.
 */
#include "archive/json_text.h"

#include <cstdio>

#include "support/utf8.h"

namespace ccd::archive {
namespace {

void append_escaped(std::string& out, unsigned char ch) {
  switch (ch) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\r':
      out += "\\r";
      return;
    default:
      break;
  }
  if (ch < 0x20 || ch == 0x7F || ch >= 0x80) {
    char code[8];
    std::snprintf(code, sizeof code, "\\u%04x", ch);
    out += code;
    return;
  }
  out += static_cast<char>(ch);
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    const size_t sequence = utf8_sequence(text);
    if (sequence > 0 && starts_with_c1_control(text)) {
      append_escaped(out, static_cast<unsigned char>(text[1]));
      text.remove_prefix(2);
      continue;
    }
    if (sequence > 0) {
      out.append(text.substr(0, sequence));
      text.remove_prefix(sequence);
      continue;
    }
    append_escaped(out, static_cast<unsigned char>(text[0]));
    text.remove_prefix(1);
  }
  return out + "\"";
}

std::string json_strings(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t i = 0; i < texts.size(); ++i)
    out += (i ? "," : "") + json_string(texts[i]);
  return out + "]";
}

JsonObject& JsonObject::raw(std::string_view key, std::string_view json) {
  // A size above 1 means that a field follows the opening brace. json goes in unescaped, so it
  // must already be valid JSON.
  if (body_.size() > 1) body_ += ",";
  body_ += json_string(key);
  body_ += ":";
  body_ += json;
  return *this;
}

JsonObject& JsonObject::text(std::string_view key, std::string_view value) {
  return raw(key, json_string(value));
}

JsonObject& JsonObject::number(std::string_view key, long long value) {
  return raw(key, std::to_string(value));
}

JsonObject& JsonObject::boolean(std::string_view key, bool value) {
  return raw(key, value ? "true" : "false");
}

}  // namespace ccd::archive
