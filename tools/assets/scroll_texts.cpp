/*
 * Turns text source files into the fixed-length scroll texts and checks the credit lines.
 * SourceLines keeps the trimmed lines that are neither empty nor start with '#', and
 * JoinSourceLines joins them with single spaces. AssembleText wraps those words in a rule's lead
 * and trail and checks the result against that rule from ScrollTextRules. CheckCreditLines checks
 * the six credit lines one by one, then the second line's word count and the release date. Every
 * check stops at the first failure and fills error.
 */
#include "scroll_texts.h"

#include <algorithm>
#include <sstream>

namespace {

const std::string kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Carriage returns are stripped as well, because getline leaves the '\r' of CRLF files on each
// line; a line holding only these characters becomes empty and is dropped by SourceLines.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Reports the first character of text that is missing from allowed; empty text passes.
bool OnlyFrom(const std::string& text, const std::string& allowed, std::string* bad) {
  for (char c : text)
    if (allowed.find(c) == std::string::npos) {
      *bad = std::string(1, c);
      return false;
    }
  return true;
}

}  // namespace

// Built once, on the first call. For the big text, lead and trail take 25 + 22 of the 3765
// characters, so the words must be exactly 3718; the lead holds 10 '@' and the trail 11, so the
// words may hold only one of the 22 '@'.
const std::vector<TextRule>& ScrollTextRules() {
  static const std::vector<TextRule> rules = {
      {AssetId::TubeText, "tube_text.txt", std::string(2, ' '), std::string(80, ' '), 601,
       kCapitals + "019 !',."},
      {AssetId::BigText, "big_text.txt", std::string(15, ' ') + std::string(10, '@'),
       std::string(11, '@') + std::string(11, ' '), 3765, kCapitals + "12 !'(),-.:?@", 22},
      {AssetId::ScrollinesText, "scrollines_text.txt", std::string(36, ' '),
       std::string(36, '.') + std::string(22, ' '), 503, kCapitals + " !."},
  };
  return rules;
}

std::vector<std::string> SourceLines(const std::string& source) {
  std::vector<std::string> lines;
  std::istringstream in(source);
  std::string line;
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    // Only a '#' that is the first character after trimming marks a comment; a '#' later in a line
    // is kept.
    if (!t.empty() && t[0] != '#') lines.push_back(t);
  }
  return lines;
}

std::string JoinSourceLines(const std::string& source) {
  std::string words;
  for (const std::string& line : SourceLines(source)) words += (words.empty() ? "" : " ") + line;
  return words;
}

bool AssembleText(const TextRule& rule, const std::string& words, std::string* text,
                  std::string* error) {
  const std::string name = rule.source + ": ";
  if (words.empty()) {
    *error = name + "no words";
    return false;
  }
  // The lead's last character borders the words; for the big text it is '@', so words starting
  // with '@' are refused.
  if (!rule.lead.empty() && words.front() == rule.lead.back()) {
    *error = name + "the words begin with '" + words.front() + "', which lengthens the leading run";
    return false;
  }
  if (!rule.trail.empty() && words.back() == rule.trail.front()) {
    *error = name + "the words end with '" + words.back() + "', which lengthens the trailing run";
    return false;
  }
  *text = rule.lead + words + rule.trail;
  if (static_cast<int>(text->size()) != rule.length) {
    *error = name + "the text has " + std::to_string(text->size()) + " characters, not " +
             std::to_string(rule.length) + " (the words: " + std::to_string(words.size()) +
             ", wanted " + std::to_string(rule.length - rule.lead.size() - rule.trail.size()) + ")";
    return false;
  }
  std::string bad;
  if (!OnlyFrom(*text, rule.characters, &bad)) {
    *error = name + "the character '" + bad + "' is not allowed in this text";
    return false;
  }
  // A rule with atSigns of -1 skips this count.
  if (rule.atSigns >= 0 && std::count(text->begin(), text->end(), '@') != rule.atSigns) {
    *error = name + "the text needs exactly " + std::to_string(rule.atSigns) + " '@'";
    return false;
  }
  return true;
}

bool CheckCreditLines(const std::vector<std::string>& lines, std::string* error) {
  if (lines.size() != 6) {
    *error = "credits.txt: 6 lines wanted, found " + std::to_string(lines.size());
    return false;
  }
  struct Role {
    int length;
    std::string prefix;
    std::string characters;
  };
  const Role roles[6] = {
      {13, "", kCapitals + " "},         {13, "", kCapitals + " "},
      {21, "CODE: ", kCapitals + " ."},  {9, "GFX: ", kCapitals + " ."},
      {14, "MUSIC: ", kCapitals + " ."}, {19, "RELEASED: ", kCapitals + " 0123456789"},
  };
  for (int i = 0; i < 6; ++i) {
    const std::string& line = lines[i];
    const std::string name = "credits.txt line " + std::to_string(i + 1) + ": ";
    if (static_cast<int>(line.size()) != roles[i].length) {
      *error = name + std::to_string(line.size()) + " characters, not " +
               std::to_string(roles[i].length);
      return false;
    }
    // rfind from position 0 only matches at the start, so this tests for the prefix; an empty
    // prefix always passes.
    if (line.rfind(roles[i].prefix, 0) != 0) {
      *error = name + "must begin with \"" + roles[i].prefix + "\"";
      return false;
    }
    std::string bad;
    if (!OnlyFrom(line.substr(roles[i].prefix.size()), roles[i].characters, &bad)) {
      *error = name + "the character '" + bad + "' is not allowed here";
      return false;
    }
  }
  // The kind of production is two words; the release is a month and 1990.
  if (std::count(lines[1].begin(), lines[1].end(), ' ') != 1) {
    *error = "credits.txt line 2: two words wanted";
    return false;
  }
  static const char* const months[] = {"JANUARY",   "FEBRUARY", "MARCH",    "APRIL",
                                       "MAY",       "JUNE",     "JULY",     "AUGUST",
                                       "SEPTEMBER", "OCTOBER",  "NOVEMBER", "DECEMBER"};
  // Position 10 skips "RELEASED: ", which the prefix check has already ensured. The line is 19
  // characters, so the date is 9, and only "JUNE 1990" or "JULY 1990" can match.
  const std::string date = lines[5].substr(10);
  bool monthOk = false;
  for (const char* m : months) monthOk = monthOk || date == std::string(m) + " 1990";
  if (!monthOk) {
    *error = "credits.txt line 6: \"RELEASED: \" must be followed by a month and 1990";
    return false;
  }
  return true;
}
