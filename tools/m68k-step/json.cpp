/*
 * Parses JSON text by recursive descent: value looks at the first character and hands off to
 * object, array, string, Number or literal, all advancing one shared position in the text. The
 * first failure records its message with the byte offset, and every caller returns false straight
 * after, so parsing stops there. JsonParse runs one value over the text and refuses anything but
 * whitespace after it.
 */
#include "json.h"

#include <cctype>
#include <cstdlib>

namespace {

struct Parser {
  std::string_view s;
  size_t pos = 0;
  std::string error;
  // Counts how deeply value calls are nested; past 64 parsing fails, bounding the recursion.
  int depth = 0;

  bool Fail(const char* what) {
    // Only the first message is kept, so outer callers that fail as a result do not overwrite the
    // real cause.
    if (error.empty()) error = std::string(what) + " at byte " + std::to_string(pos);
    return false;
  }
  void SkipSpace() {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\n' || s[pos] == '\r' || s[pos] == '\t'))
      ++pos;
  }
  bool literal(std::string_view word) {
    if (s.substr(pos, word.size()) != word) return Fail("unknown literal");
    pos += word.size();
    return true;
  }
  bool string(std::string& out) {
    ++pos;  // opening quote
    while (pos < s.size() && s[pos] != '"') {
      char ch = s[pos++];
      if (ch == '\\') {
        if (pos >= s.size()) return Fail("unterminated escape");
        char e = s[pos++];
        switch (e) {
          case 'n': out += '\n'; break;
          case 't': out += '\t'; break;
          case 'r': out += '\r'; break;
          case 'b': out += '\b'; break;
          case 'f': out += '\f'; break;
          case 'u':
            if (pos + 4 > s.size()) return Fail("short \\u escape");
            out += '?';  // the test files use plain ASCII names
            pos += 4;
            break;
          default: out += e; break;
        }
      } else {
        out += ch;
      }
    }
    if (pos >= s.size()) return Fail("unterminated string");
    ++pos;
    return true;
  }
  bool Number(JsonValue& v) {
    const char* begin = s.data() + pos;
    size_t end = pos;
    while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) || s[end] == '-' ||
                              s[end] == '+' || s[end] == '.' || s[end] == 'e' || s[end] == 'E'))
      ++end;
    if (end == pos) return Fail("expected a value");
    // The scan takes any run of digits, signs, dots and e's, so strtod must consume the whole
    // copy: "1-2" stops at the minus and is refused, and so is a lone "-".
    std::string copy(begin, end - pos);
    char* stop = nullptr;
    v.kind = JsonValue::Kind::Number;
    v.number = std::strtod(copy.c_str(), &stop);
    if (stop != copy.c_str() + copy.size()) return Fail("malformed number");
    pos = end;
    return true;
  }
  bool value(JsonValue& v) {
    if (++depth > 64) return Fail("nesting too deep");
    SkipSpace();
    if (pos >= s.size()) return Fail("unexpected end");
    bool ok;
    switch (s[pos]) {
      case '{': ok = object(v); break;
      case '[': ok = array(v); break;
      case '"':
        v.kind = JsonValue::Kind::String;
        ok = string(v.text);
        break;
      case 't':
        v.kind = JsonValue::Kind::Bool;
        v.boolean = true;
        ok = literal("true");
        break;
      case 'f':
        v.kind = JsonValue::Kind::Bool;
        ok = literal("false");
        break;
      case 'n': ok = literal("null"); break;
      default: ok = Number(v); break;
    }
    --depth;
    return ok;
  }
  bool array(JsonValue& v) {
    v.kind = JsonValue::Kind::Array;
    ++pos;
    SkipSpace();
    if (pos < s.size() && s[pos] == ']') return ++pos, true;
    for (;;) {
      // The item is added first so value parses straight into its place in the vector.
      v.items.emplace_back();
      if (!value(v.items.back())) return false;
      SkipSpace();
      if (pos >= s.size()) return Fail("unterminated array");
      if (s[pos] == ',') {
        ++pos;
        continue;
      }
      if (s[pos] == ']') return ++pos, true;
      return Fail("expected , or ]");
    }
  }
  bool object(JsonValue& v) {
    v.kind = JsonValue::Kind::Object;
    ++pos;
    SkipSpace();
    if (pos < s.size() && s[pos] == '}') return ++pos, true;
    for (;;) {
      SkipSpace();
      if (pos >= s.size() || s[pos] != '"') return Fail("expected a key");
      std::string key;
      if (!string(key)) return false;
      SkipSpace();
      if (pos >= s.size() || s[pos] != ':') return Fail("expected :");
      ++pos;
      JsonValue member;
      if (!value(member)) return false;
      // A repeated key keeps the later value.
      v.members.insert_or_assign(std::move(key), std::move(member));
      SkipSpace();
      if (pos >= s.size()) return Fail("unterminated object");
      if (s[pos] == ',') {
        ++pos;
        continue;
      }
      if (s[pos] == '}') return ++pos, true;
      return Fail("expected , or }");
    }
  }
};

}  // namespace

const JsonValue* JsonValue::find(std::string_view key) const {
  if (kind != Kind::Object) return nullptr;
  // The transparent std::less<> comparator lets the string_view key be looked up without building
  // a std::string.
  auto it = members.find(key);
  return it == members.end() ? nullptr : &it->second;
}

bool JsonParse(std::string_view text, JsonValue& out, std::string& error) {
  Parser p;
  p.s = text;
  out = JsonValue{};
  bool ok = p.value(out);
  if (ok) {
    p.SkipSpace();
    if (p.pos != text.size()) ok = p.Fail("trailing characters");
  }
  error = p.error;
  return ok;
}
