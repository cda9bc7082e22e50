// Texts as JSON strings. Bytes that are no UTF-8 (a file name may hold
// any byte) are taken as Latin-1, so that every line is valid UTF-8 JSON;
// control characters, C1 ones included, are escaped, so that no line
// moves a terminal it is shown on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ccd::archive {

std::string json_string(std::string_view text);
std::string json_strings(const std::vector<std::string>& texts);

// One JSON object built field by field, in the order they are added.
class JsonObject {
 public:
  JsonObject& raw(std::string_view key, std::string_view json);
  JsonObject& text(std::string_view key, std::string_view value);
  JsonObject& number(std::string_view key, long long value);
  JsonObject& boolean(std::string_view key, bool value);
  std::string str() const { return body_ + "}"; }

 private:
  std::string body_ = "{";
};

}  // namespace ccd::archive
