// The text form of our tunes: instruments, patterns and songs, read into a
// model that tune_assembly.h turns into an SNDH file.
//
//   # comment
//   title "Launcher tunes"          composer "..."         year 1990
//   instrument NAME vol=15,13/11 arp=/0,4,7 noise=20,0 vib=DELAY,DEPTH,SPEED
//              sweep=N buzz=SHAPE notone
//   pattern NAME @INSTRUMENT C-3 . . C#3 = D-3*2 .*4
//   song "TITLE" speed=FRAMES_PER_ROW
//     a: PATTERN PATTERN+5 | PATTERN-2*2
//     b: ...
//     c: ...
//
// Lines that start with white space continue the statement above. In a table
// '/' marks where it loops to (no '/' holds the last value). In a pattern '.'
// is an empty row,
// '=' a note off, '@NAME' picks the instrument for the notes after it and
// TOKEN*N repeats a row or an order entry. In an order list '|' marks where the
// song loops to.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

inline constexpr int kTuneNoteCount = 95;  // C-0 .. A#7
inline constexpr uint8_t kRowEmpty = 0x00;
inline constexpr uint8_t kRowOff = 0x7E;
inline constexpr uint8_t kRowEnd = 0xFF;
inline constexpr int kTableLoopMark = -128;

struct TuneError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A per-frame table: values, and the index it loops back to after the last one.
struct TuneTable {
  std::vector<int> values;
  int loop = 0;
};

struct TuneInstrument {
  std::string name;
  TuneTable volume;    // 0..15
  TuneTable arpeggio;  // semitones -48..48
  TuneTable noise;     // noise period 1..31 or 0 (off); empty = no noise
  int vib_delay = 0, vib_depth = 0, vib_speed = 0;
  int sweep = 0;        // tone period added per frame
  int buzz_shape = -1;  // envelope shape 8..15, -1 = no envelope
  bool tone = true;
};

// One row: kRowEmpty, kRowOff, or note 0..94 with its instrument.
struct TuneRow {
  uint8_t code = kRowEmpty;  // 0x01 + note for a note
  int instrument = 0;
};

struct TunePattern {
  std::string name;
  std::vector<TuneRow> rows;
};

struct TuneOrderEntry {
  int pattern = 0;
  int transpose = 0;
};

struct TuneChannel {
  std::vector<TuneOrderEntry> entries;
  int loop = 0;
};

struct TuneSong {
  std::string title;
  int speed = 6;
  TuneChannel channels[3];
};

struct TuneFile {
  std::string title, composer, year;
  std::vector<TuneInstrument> instruments;
  std::vector<TunePattern> patterns;
  std::vector<TuneSong> songs;
};

// Throws TuneError ("line N: ...") on anything it cannot use as it stands.
TuneFile ParseTuneSource(const std::string& text);

// Note name "C-4", "F#2" to 0..94, or -1.
int ParseNoteName(const std::string& token);
