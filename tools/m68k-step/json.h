// A small JSON reader for the single-step test files: objects, arrays, numbers,
// strings, true/false/null. Numbers are kept as doubles (exact for 32-bit values).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue, std::less<>> members;

  // Member lookup; null when absent or when this is not an object.
  const JsonValue* find(std::string_view key) const;
};

// Parses a whole document. On malformed input returns false and sets `error`
// to a message with the byte offset.
bool JsonParse(std::string_view text, JsonValue& out, std::string& error);
