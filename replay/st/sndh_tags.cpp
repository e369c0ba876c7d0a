/*
 * Turns the tag area of an SNDH header into an SndhInfo by walking a Cursor from offset 16 up to
 * "HDNS" or kSndhHeaderScan bytes, trying every known tag at each position and otherwise stepping
 * one byte. Text tags are stored through member pointers, number tags through ReadNumber. Tables
 * and names are sized by the subtune count seen so far, so they are read again at the end once the
 * final count is known. Last, the FLAG letters become hardware bits and a year is taken from YEAR.
 */
#include "sndh_tags.h"

#include <algorithm>
#include <cstring>

namespace sndh {

namespace {

// Caps each subtune name in ReadNames at 256 bytes, whether or not a NUL ends it.
constexpr size_t kMaxName = 256;

// `end` is the scan limit, at most kSndhHeaderScan, not the file size; `at` is the next byte to
// look at.
struct Cursor {
  const uint8_t* data;
  size_t end;
  size_t at;
};

bool IsTag(const Cursor& c, const char* tag, size_t len) {
  // The bounds test comes first, so a tag cut off by the scan limit never matches and memcmp never
  // reads past `end`.
  return c.at + len <= c.end && std::memcmp(c.data + c.at, tag, len) == 0;
}

bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }

// A NUL-terminated text starting at `from`; the cursor moves past its NUL.
std::string ReadText(Cursor& c, size_t from) {
  size_t p = from;
  while (p < c.end && c.data[p] != 0) ++p;
  std::string text(reinterpret_cast<const char*>(c.data + from), p - from);
  // A text with no NUL before `end` runs to `end`, and the cursor stops there.
  c.at = std::min(p + 1, c.end);
  return text;
}

// Decimal digits starting at `from` (at most `max_digits`); -1 when there are none.
int ReadNumber(Cursor& c, size_t from, size_t max_digits) {
  size_t p = from;
  int value = 0;
  // At most `max_digits` digits, so "##123" with a limit of 2 reads 12 and leaves the cursor on
  // '3'; five digits cannot overflow an int.
  while (p < c.end && p - from < max_digits && IsDigit(c.data[p]))
    value = value * 10 + (c.data[p++] - '0');
  c.at = p;
  return p == from ? -1 : value;
}

uint32_t Big(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}

// Per-subtune values of `bytes` each after a tag at `at`, past an assembler's pad byte;
// as many as there are subtunes and fit before `end`. Returns where they stop.
template <typename T>
size_t ReadTable(const uint8_t* data, size_t end, size_t at, int count, int bytes,
                 std::vector<T>* out) {
  size_t q = at + 4;
  // Values start 4 bytes after the tag, rounded up to an even offset: a tag at 37 gives values
  // from 42.
  if (q & 1) ++q;
  out->clear();
  for (int i = 0; i < count && q + size_t(bytes) <= end; ++i, q += size_t(bytes))
    out->push_back(T(Big(data + q, bytes)));
  return std::min(q, end);
}

// !#SN: a 16-bit offset per subtune, then the names. Offsets count from the tag, or in
// some files from the end of the offset table; returns the end of the last name.
size_t ReadNames(const uint8_t* data, size_t end, size_t at, int count,
                 std::vector<std::string>* names) {
  names->assign(size_t(count), std::string());
  size_t table = at + 4, table_end = table + 2 * size_t(count);
  if (table_end > end) return std::min(table, end);
  // A first offset of 0 means the offsets count from the table's end: a tag at 100 with 3 subtunes
  // has its table at 104..110, so base is 110.
  size_t base = Big(data + table, 2) == 0 ? table_end : at;
  size_t last = table_end;
  for (int i = 0; i < count; ++i) {
    size_t from = base + Big(data + table + 2 * size_t(i), 2);
    // An offset into the offset table or past the scan limit leaves that name empty.
    if (from < table_end || from >= end) continue;
    size_t p = from;
    while (p < end && p - from < kMaxName && data[p] != 0) ++p;
    (*names)[size_t(i)].assign(reinterpret_cast<const char*>(data + from), p - from);
    // Keeps the furthest end of any name, so the cursor skips all of them even when they are
    // stored out of order.
    last = std::max(last, std::min(p + 1, end));
  }
  return last;
}

void DecodeFlags(SndhInfo* info) {
  static const struct {
    char letter;
    uint32_t bit;
  } kLetters[] = {{'y', kSndhYm},     {'e', kSndhSteDma}, {'l', kSndhLmc},    {'a', kSndhTimerA},
                  {'b', kSndhTimerB}, {'c', kSndhTimerC}, {'d', kSndhTimerD}, {'h', kSndhHbl}};
  for (char ch : info->flags) {
    if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'))) continue;  // separators
    // Setting bit 5 lowercases an ASCII letter, so 'E' and 'e' both give kSndhSteDma.
    char lower = char(ch | 0x20);
    bool known = false;
    for (const auto& l : kLetters) {
      if (l.letter != lower) continue;
      info->hardware |= l.bit;
      known = true;
    }
    // Each unknown letter is kept once, in lowercase.
    if (!known && info->other_flags.find(lower) == std::string::npos) info->other_flags += lower;
  }
}

int FirstYear(const std::string& text) {
  for (size_t i = 0; i + 4 <= text.size(); ++i) {
    if (!std::all_of(text.begin() + ptrdiff_t(i), text.begin() + ptrdiff_t(i + 4),
                     [](char ch) { return IsDigit(uint8_t(ch)); }))
      continue;
    // A run of more than four digits is no year: in "12345 1989" both four-digit windows of 12345
    // touch a fifth digit, so 1989 is returned.
    bool longer = (i > 0 && IsDigit(uint8_t(text[i - 1]))) ||
                  (i + 4 < text.size() && IsDigit(uint8_t(text[i + 4])));
    if (!longer) return std::stoi(text.substr(i, 4));
  }
  return 0;
}

}  // namespace

bool SndhParseTags(const uint8_t* data, size_t size, SndhInfo* info) {
  *info = SndhInfo{};
  // At least 16 bytes are needed, since the tags start right after "SNDH" at offset 12.
  if (!data || size < 16 || std::memcmp(data + 12, "SNDH", 4) != 0) return false;
  Cursor c{data, std::min(size, kSndhHeaderScan), 16};

  struct TextTag {
    const char* name;
    std::string SndhInfo::*field;
  };
  static const TextTag kTexts[] = {{"TITL", &SndhInfo::title},  {"COMM", &SndhInfo::composer},
                                   {"RIPP", &SndhInfo::ripper}, {"CONV", &SndhInfo::converter},
                                   {"YEAR", &SndhInfo::year},   {"FLAG", &SndhInfo::flags}};
  size_t time_at = 0, frms_at = 0, names_at = 0;  // 0: not seen

  // Four bytes are left at every pass, so the p[0..2] reads below stay within the scan limit.
  while (c.at + 4 <= c.end) {
    if (IsTag(c, "HDNS", 4)) break;
    bool matched = false;
    for (const TextTag& t : kTexts) {
      if (IsTag(c, t.name, 4)) {
        // A repeated tag overwrites the earlier text.
        info->*t.field = ReadText(c, c.at + 4);
        if (t.field == &SndhInfo::flags) info->has_flag_tag = true;
        matched = true;
        break;
      }
    }
    if (matched) continue;

    const uint8_t* p = data + c.at;
    if (p[0] == '#' && p[1] == '#' && IsDigit(p[2])) {
      int n = ReadNumber(c, c.at + 2, 2);
      // A count of 0 keeps the earlier value.
      if (n >= 1) info->subtunes = n;
    } else if (IsTag(c, "!#SN", 4)) {
      names_at = c.at;
      c.at = ReadNames(data, c.end, c.at, info->subtunes, &info->names);
    } else if (p[0] == '!' && p[1] == '#' && IsDigit(p[2])) {
      int n = ReadNumber(c, c.at + 2, 2);
      if (n >= 1) info->default_subtune = n;
    } else if (p[0] == '!' && p[1] == 'V' && IsDigit(p[2])) {
      int hz = ReadNumber(c, c.at + 2, 4);
      // A rate outside 1..1000 Hz keeps both the default timer and rate.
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
      time_at = c.at;
      c.at = ReadTable(data, c.end, c.at, info->subtunes, 2, &info->seconds);
    } else if (IsTag(c, "FRMS", 4)) {
      frms_at = c.at;
      c.at = ReadTable(data, c.end, c.at, info->subtunes, 4, &info->frames);
    } else {
      ++c.at;  // a NUL, a pad, an unknown tag or its payload: look further
    }
  }
  // A subtune count given after a table sizes it again.
  if (time_at) ReadTable(data, c.end, time_at, info->subtunes, 2, &info->seconds);
  if (frms_at) ReadTable(data, c.end, frms_at, info->subtunes, 4, &info->frames);
  if (names_at) ReadNames(data, c.end, names_at, info->subtunes, &info->names);
  // A default past the subtune count falls back to the first subtune.
  if (info->default_subtune > info->subtunes) info->default_subtune = 1;
  DecodeFlags(info);
  info->year_number = FirstYear(info->year);
  return true;
}

bool SndhWantsSte(const SndhInfo& info) {
  // Without a FLAG tag this is always true.
  return !info.has_flag_tag || (info.hardware & (kSndhSteDma | kSndhLmc));
}

}  // namespace sndh
