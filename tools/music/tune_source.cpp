/*
 * Reads the tune text into a TuneFile. SplitStatements cuts the text into lines, tokenizes each
 * one and joins indented lines onto the statement above, keeping that statement's first line
 * number for messages. ParseTuneSource then makes two passes. The first collects every instrument
 * into a name-to-index map. The second reads the header texts, patterns and songs in order, so a
 * pattern resolves @instruments from anywhere in the file, but a song can only name patterns that
 * appear above it. Every problem throws TuneError, with the line number when one statement is at
 * fault.
 */
#include "tune_source.h"

#include <cctype>
#include <charconv>
#include <map>
#include <sstream>

namespace {

// One statement: the line it starts on, and the tokens of that line and of any indented lines
// after it.
struct Statement {
  int line = 0;
  std::vector<std::string> tokens;
};

// Marked noreturn so that callers can go on after a check as if the value were valid.
[[noreturn]] void Fail(int line, const std::string& message) {
  throw TuneError("line " + std::to_string(line) + ": " + message);
}

// Splits into tokens; a quoted string is one token with its quotes kept.
std::vector<std::string> Tokenize(const std::string& text, int line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    } else if (text[i] == '#') {
      break;
    } else if (text[i] == '"') {
      // There is no escape for quotes: the next quote ends the text, and a token written right
      // after it, as in "a"b, becomes a separate token.
      const size_t end = text.find('"', i + 1);
      if (end == std::string::npos) Fail(line, "unterminated text");
      tokens.push_back(text.substr(i, end - i + 1));
      i = end + 1;
    } else {
      size_t end = i;
      while (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) ++end;
      tokens.push_back(text.substr(i, end - i));
      i = end;
    }
  }
  return tokens;
}

std::vector<Statement> SplitStatements(const std::string& text) {
  std::vector<Statement> statements;
  std::istringstream in(text);
  std::string line_text;
  int line = 0;
  while (std::getline(in, line_text)) {
    ++line;
    std::vector<std::string> tokens = Tokenize(line_text, line);
    if (tokens.empty()) continue;
    // A statement continues only when the raw line begins with white space. Such a line before any
    // statement starts a statement of its own.
    const bool continues = std::isspace(static_cast<unsigned char>(line_text[0]));
    if (continues && !statements.empty()) {
      auto& last = statements.back().tokens;
      last.insert(last.end(), tokens.begin(), tokens.end());
    } else {
      statements.push_back({line, tokens});
    }
  }
  return statements;
}

// Accepts one leading '+' and needs the whole text to be digits after the sign. "+5" gives 5,
// while "5x", "" and "+" fail, and so does a value beyond int, which from_chars reports as an
// error.
int ParseInt(const std::string& text, int line, int low, int high, const std::string& what) {
  int value = 0;
  const char* begin = text.data();
  if (!text.empty() && text[0] == '+') ++begin;
  const auto [ptr, ec] = std::from_chars(begin, text.data() + text.size(), value);
  if (ec != std::errc() || ptr != text.data() + text.size() || begin == ptr) {
    Fail(line, what + " \"" + text + "\" is not a number");
  }
  if (value < low || value > high) {
    Fail(line,
         what + " " + text + " is outside " + std::to_string(low) + ".." + std::to_string(high));
  }
  return value;
}

std::string ParseText(const std::string& token, int line) {
  // Tokenize guarantees that a token starting with a quote ends with one, so dropping the first
  // and last characters leaves the text. An empty "" passes here.
  if (token.size() < 2 || token.front() != '"') Fail(line, "expected a quoted text, got " + token);
  const std::string text = token.substr(1, token.size() - 2);
  for (char c : text) {
    // Only printable ASCII from 0x20 to 0x7E is allowed, and a backslash is refused.
    if (c < 0x20 || c > 0x7E || c == '\\') Fail(line, "texts hold printable ASCII only");
  }
  return text;
}

// "15,14/13,12": '/' marks the loop start; without one the last value holds.
TuneTable ParseTable(const std::string& text, int line, int low, int high,
                     const std::string& what) {
  TuneTable table;
  bool has_loop = false;
  std::string item;
  auto flush = [&]() {
    // Empty items are skipped, so "15,,14" gives 15,14 and a leading '/' as in "/0,4,7" loops to
    // index 0.
    if (item.empty()) return;
    table.values.push_back(ParseInt(item, line, low, high, what));
    item.clear();
  };
  for (char c : text) {
    if (c == ',') {
      flush();
    } else if (c == '/') {
      flush();
      if (has_loop) Fail(line, what + " table has two loop marks");
      has_loop = true;
      // The loop index is the count of values before the '/': "15,14/13,12" gives values
      // 15,14,13,12 with loop 2.
      table.loop = static_cast<int>(table.values.size());
    } else {
      item += c;
    }
  }
  flush();
  if (table.values.empty()) Fail(line, what + " table is empty");
  if (table.values.size() > 120) Fail(line, what + " table is longer than 120 frames");
  // Without a '/' the table loops on its last value: "15,13" gives loop 1, so 13 holds.
  if (!has_loop) table.loop = static_cast<int>(table.values.size()) - 1;
  // A trailing '/', as in "15,14/", sets the loop to 2 with only two values, and fails here.
  if (table.loop >= static_cast<int>(table.values.size()))
    Fail(line, what + " table loops past its end");
  return table;
}

TuneInstrument ParseInstrument(const Statement& s) {
  if (s.tokens.size() < 2) Fail(s.line, "instrument without a name");
  TuneInstrument ins;
  ins.name = s.tokens[1];
  // The defaults are a steady full volume and no arpeggio offset; noise stays empty, meaning no
  // noise.
  ins.volume = {{15}, 0};
  ins.arpeggio = {{0}, 0};
  for (size_t i = 2; i < s.tokens.size(); ++i) {
    const std::string& token = s.tokens[i];
    if (token == "notone") {
      ins.tone = false;
      continue;
    }
    const size_t eq = token.find('=');
    if (eq == std::string::npos) Fail(s.line, "unknown instrument setting " + token);
    // The key is what comes before the first '='; the value keeps any later '=' characters.
    const std::string key = token.substr(0, eq), value = token.substr(eq + 1);
    if (key == "vol") {
      ins.volume = ParseTable(value, s.line, 0, 15, "volume");
    } else if (key == "arp") {
      ins.arpeggio = ParseTable(value, s.line, -48, 48, "arpeggio");
    } else if (key == "noise") {
      ins.noise = ParseTable(value, s.line, 0, 31, "noise");
    } else if (key == "vib") {
      // The table parser checks the count and the 0..255 range, then depth and speed get their
      // narrower limits.
      const TuneTable v = ParseTable(value, s.line, 0, 255, "vibrato");
      if (v.values.size() != 3) Fail(s.line, "vib takes delay,depth,speed");
      if (v.values[1] > 15 || v.values[2] > 32) Fail(s.line, "vibrato depth is 0..15, speed 0..32");
      ins.vib_delay = v.values[0];
      ins.vib_depth = v.values[1];
      ins.vib_speed = v.values[2];
    } else if (key == "sweep") {
      ins.sweep = ParseInt(value, s.line, -200, 200, "sweep");
    } else if (key == "buzz") {
      ins.buzz_shape = ParseInt(value, s.line, 8, 15, "envelope shape");
    } else {
      Fail(s.line, "unknown instrument setting " + key);
    }
  }
  // An instrument must have at least one source: tone, a noise table or an envelope shape.
  if (!ins.tone && ins.noise.values.empty() && ins.buzz_shape < 0) {
    Fail(s.line, "instrument " + ins.name + " has no tone, noise or envelope: it would be silent");
  }
  return ins;
}

// Splits "NAME*3" into NAME and 3.
std::string SplitRepeat(const std::string& token, int line, int* count) {
  *count = 1;
  // The last '*' splits the token: "D-3*2" gives "D-3" and 2, ".*4" gives "." and 4, and the count
  // must be 1..256.
  const size_t star = token.rfind('*');
  if (star == std::string::npos) return token;
  *count = ParseInt(token.substr(star + 1), line, 1, 256, "repeat count");
  return token.substr(0, star);
}

}  // namespace

// Each name in kNames takes two characters, so a match must fall on an even offset; "-C" would
// match at an odd one. "F#2" is found at 12, giving 2 * 12 + 6 = 30. "B-7" gives 95, which is not
// below kTuneNoteCount, so A#7 (94) is the highest note.
int ParseNoteName(const std::string& token) {
  static const std::string kNames = "C-C#D-D#E-F-F#G-G#A-A#B-";
  if (token.size() != 3 || token[2] < '0' || token[2] > '7') return -1;
  const size_t at = kNames.find(token.substr(0, 2));
  if (at == std::string::npos || at % 2 != 0) return -1;
  const int note = (token[2] - '0') * 12 + static_cast<int>(at / 2);
  return note < kTuneNoteCount ? note : -1;
}

TuneFile ParseTuneSource(const std::string& text) {
  TuneFile file;
  std::map<std::string, int> instruments, patterns;
  const std::vector<Statement> statements = SplitStatements(text);

  // Instruments and patterns may be named before they are defined in a song, so
  // patterns and instruments are read first.
  for (const Statement& s : statements) {
    // Every statement has at least one token, because SplitStatements drops empty lines.
    const std::string& key = s.tokens[0];
    if (key == "instrument") {
      TuneInstrument ins = ParseInstrument(s);
      if (instruments.count(ins.name)) Fail(s.line, "instrument " + ins.name + " defined twice");
      // The index is taken before the push, so it is the instrument's position in
      // file.instruments.
      instruments[ins.name] = static_cast<int>(file.instruments.size());
      file.instruments.push_back(ins);
    }
  }
  for (const Statement& s : statements) {
    const std::string& key = s.tokens[0];
    // Each header key takes exactly one quoted text; a key given again overwrites the earlier
    // value.
    if (key == "title" || key == "composer" || key == "year") {
      if (s.tokens.size() != 2) Fail(s.line, key + " takes one quoted text");
      std::string value = ParseText(s.tokens[1], s.line);
      (key == "title" ? file.title : key == "composer" ? file.composer : file.year) = value;
    } else if (key == "instrument") {
      continue;
    } else if (key == "pattern") {
      if (s.tokens.size() < 2) Fail(s.line, "pattern without a name");
      TunePattern pattern;
      pattern.name = s.tokens[1];
      if (patterns.count(pattern.name)) Fail(s.line, "pattern " + pattern.name + " defined twice");
      int instrument = -1;
      for (size_t i = 2; i < s.tokens.size(); ++i) {
        // Each '@' switches the instrument for the notes after it, and a pattern may switch
        // several times.
        if (s.tokens[i][0] == '@') {
          const auto found = instruments.find(s.tokens[i].substr(1));
          if (found == instruments.end()) Fail(s.line, "unknown instrument " + s.tokens[i]);
          instrument = found->second;
          continue;
        }
        int count = 1;
        const std::string token = SplitRepeat(s.tokens[i], s.line, &count);
        TuneRow row;
        // Empty and note-off rows carry no instrument, so they may come before any @.
        if (token == ".") {
          row.code = kRowEmpty;
        } else if (token == "=") {
          row.code = kRowOff;
        } else {
          const int note = ParseNoteName(token);
          if (note < 0)
            Fail(s.line, "\"" + token + "\" is not a note (C-0 .. A#7), '.', '=' or '@'");
          if (instrument < 0) Fail(s.line, "note " + token + " before any @instrument");
          // The code is the note plus one, so 0 stays kRowEmpty: C-0 is 1 and A#7 is 95, both
          // below kRowOff.
          row.code = static_cast<uint8_t>(note + 1);
          row.instrument = instrument;
        }
        for (int n = 0; n < count; ++n) pattern.rows.push_back(row);
      }
      if (pattern.rows.empty()) Fail(s.line, "pattern " + pattern.name + " has no rows");
      patterns[pattern.name] = static_cast<int>(file.patterns.size());
      file.patterns.push_back(pattern);
    } else if (key == "song") {
      if (s.tokens.size() < 2) Fail(s.line, "song without a title");
      TuneSong song;
      song.title = ParseText(s.tokens[1], s.line);
      bool seen[3] = {};
      int channel = -1;
      bool looped = false;
      for (size_t i = 2; i < s.tokens.size(); ++i) {
        const std::string& token = s.tokens[i];
        // An rfind at position 0 tests for the "speed=" prefix.
        if (token.rfind("speed=", 0) == 0) {
          song.speed = ParseInt(token.substr(6), s.line, 1, 60, "speed");
        } else if (token == "a:" || token == "b:" || token == "c:") {
          // Later tokens go to this channel until the next channel mark. Each channel may appear
          // only once, and its loop flag starts fresh.
          channel = token[0] - 'a';
          if (seen[channel]) Fail(s.line, "channel " + token + " given twice");
          seen[channel] = true;
          looped = false;
        } else if (channel < 0) {
          Fail(s.line, "\"" + token + "\" before a channel (a:, b:, c:)");
        } else if (token == "|") {
          if (looped) Fail(s.line, "two loop marks in one channel");
          looped = true;
          // The loop index is the count of entries before the '|': "a: P Q | R" gives loop 2.
          song.channels[channel].loop = static_cast<int>(song.channels[channel].entries.size());
        } else {
          int count = 1;
          std::string name = SplitRepeat(token, s.line, &count);
          TuneOrderEntry entry;
          // The repeat is split off first, then the first '+' or '-' starts the transpose. "P+5*2"
          // gives two entries of P transposed by +5, so pattern names cannot contain those signs
          // here.
          const size_t sign = name.find_first_of("+-");
          if (sign != std::string::npos) {
            entry.transpose = ParseInt(name.substr(sign), s.line, -48, 48, "transpose");
            name = name.substr(0, sign);
          }
          const auto found = patterns.find(name);
          if (found == patterns.end()) Fail(s.line, "unknown pattern " + name);
          entry.pattern = found->second;
          for (int n = 0; n < count; ++n) song.channels[channel].entries.push_back(entry);
        }
      }
      for (int c = 0; c < 3; ++c) {
        const TuneChannel& ch = song.channels[c];
        const std::string name(1, static_cast<char>('a' + c));
        if (ch.entries.empty())
          Fail(s.line, "song \"" + song.title + "\" has nothing on channel " + name);
        // Without a '|' the loop stays 0 and the whole channel repeats; a '|' after the last entry
        // fails here.
        if (ch.loop >= static_cast<int>(ch.entries.size())) {
          Fail(s.line, "channel " + name + " loops to past its last pattern");
        }
        if (ch.entries.size() > 127)
          Fail(s.line, "channel " + name + " has more than 127 patterns");
      }
      // The channels run side by side: an intro or loop of another length on
      // one channel would drift against the others on every pass.
      int lengths[3][2] = {};
      for (int c = 0; c < 3; ++c) {
        const TuneChannel& ch = song.channels[c];
        for (size_t e = 0; e < ch.entries.size(); ++e) {
          // Index 0 adds up the rows of the entries before the loop point (the intro) and index 1
          // those from it on. For example, a: P | Q with P of 16 rows and Q of 32 gives 16+32, and
          // b and c must give the same two sums.
          lengths[c][e >= static_cast<size_t>(ch.loop)] +=
              static_cast<int>(file.patterns[ch.entries[e].pattern].rows.size());
        }
      }
      for (int c = 1; c < 3; ++c) {
        if (lengths[c][0] != lengths[0][0] || lengths[c][1] != lengths[0][1]) {
          Fail(s.line, "song \"" + song.title + "\": channel " +
                           std::string(1, static_cast<char>('a' + c)) + " runs " +
                           std::to_string(lengths[c][0]) + "+" + std::to_string(lengths[c][1]) +
                           " rows (intro+loop), channel a " + std::to_string(lengths[0][0]) + "+" +
                           std::to_string(lengths[0][1]));
        }
      }
      file.songs.push_back(song);
    } else {
      Fail(s.line, "unknown statement " + key);
    }
  }
  // These checks cover the whole file, so they throw without a line number.
  if (file.songs.empty()) throw TuneError("no song in the source");
  if (file.songs.size() > 99) throw TuneError("more than 99 songs");
  if (file.patterns.size() > 255) throw TuneError("more than 255 patterns");
  if (file.instruments.size() > 255) throw TuneError("more than 255 instruments");
  // All three header texts must be present and non-empty.
  if (file.title.empty() || file.composer.empty() || file.year.empty()) {
    throw TuneError("title, composer and year are all needed");
  }
  return file;
}
