#include "sndh_tags.h"

#include <algorithm>
#include <cstring>

namespace {

struct Cursor {
  const uint8_t* data;
  size_t end;
  size_t at;
};

bool IsTag(const Cursor& c, const char* tag, size_t len) {
  return c.at + len <= c.end && std::memcmp(c.data + c.at, tag, len) == 0;
}

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// A NUL-terminated text starting at `at`; the cursor moves past its NUL.
std::string ReadText(Cursor& c, size_t from) {
  size_t p = from;
  while (p < c.end && c.data[p] != 0) ++p;
  std::string text(reinterpret_cast<const char*>(c.data + from), p - from);
  c.at = std::min(p + 1, c.end);
  return text;
}

// Decimal digits starting at `from` (at most `max_digits`); -1 when there are none.
int ReadNumber(Cursor& c, size_t from, size_t max_digits) {
  size_t p = from;
  int value = 0;
  while (p < c.end && p - from < max_digits && IsDigit(c.data[p]))
    value = value * 10 + (c.data[p++] - '0');
  c.at = p;
  return p == from ? -1 : value;
}

}  // namespace

bool SndhParseTags(const uint8_t* data, size_t size, SndhInfo* info) {
  *info = SndhInfo{};
  if (!data || size < 16 || std::memcmp(data + 12, "SNDH", 4) != 0) return false;
  Cursor c{data, std::min(size, kSndhHeaderScan), 16};

  struct TextTag {
    const char* name;
    std::string SndhInfo::*field;
  };
  static const TextTag kTexts[] = {{"TITL", &SndhInfo::title},  {"COMM", &SndhInfo::composer},
                                   {"RIPP", &SndhInfo::ripper}, {"CONV", &SndhInfo::converter},
                                   {"YEAR", &SndhInfo::year},   {"FLAG", &SndhInfo::flags}};

  while (c.at + 4 <= c.end) {
    if (IsTag(c, "HDNS", 4)) break;
    bool matched = false;
    for (const TextTag& t : kTexts) {
      if (IsTag(c, t.name, 4)) {
        info->*t.field = ReadText(c, c.at + 4);
        matched = true;
        break;
      }
    }
    if (matched) continue;

    const uint8_t* p = data + c.at;
    if (p[0] == '#' && p[1] == '#' && IsDigit(p[2])) {
      int n = ReadNumber(c, c.at + 2, 2);
      if (n >= 1) info->subtunes = n;
    } else if (p[0] == '!' && p[1] == '#' && IsDigit(p[2])) {
      int n = ReadNumber(c, c.at + 2, 2);
      if (n >= 1) info->default_subtune = n;
    } else if (p[0] == '!' && p[1] == 'V' && IsDigit(p[2])) {
      int hz = ReadNumber(c, c.at + 2, 4);
      if (hz >= 1 && hz <= 1000) {
        info->timer = 'V';
        info->rate_hz = hz;
      }
    } else if (p[0] == 'T' && p[1] >= 'A' && p[1] <= 'D' && IsDigit(p[2])) {
      char timer = char(p[1]);
      int hz = ReadNumber(c, c.at + 2, 5);
      if (hz >= 1 && hz <= 1000) {
        info->timer = timer;
        info->rate_hz = hz;
      }
    } else if (IsTag(c, "TIME", 4)) {
      size_t q = c.at + 4;
      if (q & 1) ++q;  // an assembler's pad byte before the words
      info->seconds.clear();
      for (int i = 0; i < info->subtunes && q + 2 <= c.end; ++i, q += 2)
        info->seconds.push_back(uint16_t(data[q] << 8 | data[q + 1]));
      c.at = q;
    } else {
      ++c.at;  // a NUL, a pad, an unknown tag or its payload: look further
    }
  }
  if (info->default_subtune > info->subtunes) info->default_subtune = 1;
  return true;
}
