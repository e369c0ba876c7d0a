/*
 * Splits the text on commas, expands each item into frame numbers, then sorts the whole list and
 * drops repeats, so "5,1-3,2" gives 1, 2, 3, 5.
 */
#include "frame_list.h"

#include <algorithm>
#include <cctype>

namespace {

// Reads a whole number from text at pos; false when there is none or it is too big.
bool ReadNumber(const std::string& text, std::size_t* pos, int* value) {
  const std::size_t start = *pos;
  long long v = 0;
  while (*pos < text.size() && std::isdigit(static_cast<unsigned char>(text[*pos]))) {
    v = v * 10 + (text[*pos] - '0');
    // Checking after every digit stops the value long before a long long could overflow.
    if (v > kMaxFrameNumber) return false;
    ++*pos;
  }
  if (*pos == start) return false;
  *value = static_cast<int>(v);
  return true;
}

bool ParseItem(const std::string& item, std::vector<int>* frames, std::string* error) {
  std::size_t pos = 0;
  int first = 0, last = 0, step = 1;
  bool ok = ReadNumber(item, &pos, &first);
  last = first;
  // A step is only read after a range, so "5/2" stops before the slash and is refused below for
  // its leftover text.
  if (ok && pos < item.size() && item[pos] == '-') {
    ++pos;
    ok = ReadNumber(item, &pos, &last);
    if (ok && pos < item.size() && item[pos] == '/') {
      ++pos;
      ok = ReadNumber(item, &pos, &step);
    }
  }
  if (!ok || pos != item.size()) {
    *error = "not a frame number or range: \"" + item + "\" (frames count from 1 to " +
             std::to_string(kMaxFrameNumber) + ")";
    return false;
  }
  if (first < 1 || last < first || step < 1) {
    *error =
        "bad range \"" + item + "\": frames start at 1, ranges run upward, steps are 1 or more";
    return false;
  }
  // "1-10/3" gives 1, 4, 7, 10; the step need not land exactly on last, as in "1-9/3" giving 1, 4,
  // 7.
  for (int f = first; f <= last; f += step) frames->push_back(f);
  return true;
}

}  // namespace

bool ParseFrameList(const std::string& text, std::vector<int>* frames, std::string* error) {
  frames->clear();
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    // An empty item, from ",," or a trailing comma, makes ReadNumber fail and the whole list is
    // refused.
    const std::string item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!ParseItem(item, frames, error)) return false;
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::sort(frames->begin(), frames->end());
  frames->erase(std::unique(frames->begin(), frames->end()), frames->end());
  return true;
}
