// The tune compiler refuses sources it cannot use as they stand, with the line
// and reason.
#include "tune_source.h"

#include <gtest/gtest.h>

#include "tune_assembly.h"

namespace {

constexpr const char* kHead = "title \"T\"\ncomposer \"C\"\nyear \"1990\"\ninstrument i vol=9\n";
constexpr const char* kSong = "song \"s\"\n  a: p\n  b: p\n  c: p\n";

// Runs the parser and then the assembly step, and returns the TuneError text, or an empty string
// when neither throws. Any other exception escapes and fails the test.
std::string ErrorOf(const std::string& body) {
  try {
    TuneAssemblySource(ParseTuneSource(kHead + body), "player.s");
  } catch (const TuneError& error) {
    return error.what();
  }
  return "";
}

TEST(TuneSource, ReadsRowsRepeatsTablesAndOrders) {
  const TuneFile tune =
      ParseTuneSource(std::string(kHead) +
                      "instrument k vol=15,10/8,6 arp=/0,4,7 noise=3\n"
                      "pattern p @i C-4 .*2 = @k A#7\n"
                      "  B-0\n" +
                      "song \"s\" speed=3\n  a: p | p-2*2\n  b: p | p*2\n  c: p | p p\n");
  ASSERT_EQ(tune.patterns.size(), 1u);
  const auto& rows = tune.patterns[0].rows;
  ASSERT_EQ(rows.size(), 6u);
  // A note's code is 1 + octave * 12 + semitone, so C-4 gives 1 + 48, A#7 gives 1 + 94 and B-0
  // gives 1 + 11. ".*2" gives two empty rows and "=" a note off. The "  B-0" continuation line
  // extends the same pattern to six rows.
  EXPECT_EQ(rows[0].code, 1 + 48);
  EXPECT_EQ(rows[1].code, kRowEmpty);
  EXPECT_EQ(rows[3].code, kRowOff);
  EXPECT_EQ(rows[4].code, 1 + 94);
  // k is the second instrument declared, after i from the header.
  EXPECT_EQ(rows[4].instrument, 1);
  EXPECT_EQ(rows[5].code, 1 + 11);
  const TuneInstrument& k = tune.instruments[1];
  // The '/' is dropped from the values, and loop is the index of the first value after it, so
  // 15,10/8,6 loops to 2.
  EXPECT_EQ(k.volume.values, (std::vector<int>{15, 10, 8, 6}));
  EXPECT_EQ(k.volume.loop, 2);
  EXPECT_EQ(k.arpeggio.loop, 0);
  EXPECT_EQ(k.noise.loop, 0);  // no '/': the last value holds
  const TuneSong& song = tune.songs[0];
  EXPECT_EQ(song.speed, 3);
  // "p-2*2" repeats the transposed entry, giving p, p-2, p-2, and the '|' before it makes loop 1.
  ASSERT_EQ(song.channels[0].entries.size(), 3u);
  EXPECT_EQ(song.channels[0].loop, 1);
  EXPECT_EQ(song.channels[0].entries[2].transpose, -2);
}

TEST(TuneSource, RefusesWhatItCannotUse) {
  struct Case {
    const char* body;
    const char* message;
  };
  // Messages are matched as substrings. G-7 has code 1 + 91 = 92, and transposing it by +5 gives
  // 97, past A#7's 95; for the same reason B-7 is refused as a note.
  const Case cases[] = {
      {"pattern p @x C-4\n", "unknown instrument @x"},
      {"pattern p C-4\n", "before any @instrument"},
      {"pattern p @i H-4\n", "\"H-4\" is not a note"},
      {"pattern p @i B-7\n", "\"B-7\" is not a note"},
      {"pattern p\n", "has no rows"},
      {"pattern p @i C-4\npattern p @i D-4\n", "defined twice"},
      {"pattern p @i C-4\nsong \"s\"\n  a: q\n  b: p\n  c: p\n", "unknown pattern q"},
      {"pattern p @i C-4\nsong \"s\"\n  a: p\n  b: p\n", "nothing on channel c"},
      {"pattern p @i C-4\nsong \"s\"\n  a: p |\n  b: p\n  c: p\n", "loops to past its last"},
      {"pattern p @i C-4\nsong \"s\"\n  a: | p | p\n  b: p\n  c: p\n", "two loop marks"},
      {"pattern p @i C-4\nsong \"s\"\n  a: p*2\n  b: p\n  c: p\n", "channel b runs 0+1 rows"},
      {"pattern p @i C-4\nsong \"s\" speed=0\n  a: p\n  b: p\n  c: p\n",
       "speed 0 is outside 1..60"},
      {"instrument v vol=16\n", "volume 16 is outside 0..15"},
      {"instrument v vol=1/2/3\n", "two loop marks"},
      {"instrument v vol=\n", "volume table is empty"},
      {"instrument v notone\n", "would be silent"},
      {"instrument v wobble=3\n", "unknown instrument setting wobble"},
      {"instrument v vib=1,2\n", "vib takes delay,depth,speed"},
      {"tempo 5\n", "unknown statement tempo"},
      {"title \"a\\b\"\n", "printable ASCII"},
      {"title \"open\n", "unterminated text"},
      {"pattern p @i G-7\nsong \"s\"\n  a: p+5\n  b: p\n  c: p\n", "leaves the note range"},
      {"pattern p @i C-4\n", "no song"},
  };
  for (const Case& c : cases) {
    const std::string body = c.body;
    // Bodies without a pattern get a playable pattern and song after them.
    const bool complete = body.find("pattern ") != std::string::npos;
    const std::string error = ErrorOf(complete ? body : body + "pattern p @i C-4\n" + kSong);
    EXPECT_NE(error.find(c.message), std::string::npos) << c.body << "\ngave: " << error;
  }
  // The unchanged minimal source compiles, so each refusal above comes from its own change.
  EXPECT_EQ(ErrorOf(std::string("pattern p @i C-4\n") + kSong), "");
  EXPECT_NE(ErrorOf("pattern p @i C-4\n  song").find("line 5"), std::string::npos)
      << "continuation line keeps its statement's line";
}

TEST(TuneSource, NeedsTitleComposerAndYear) {
  EXPECT_THROW(ParseTuneSource(std::string("instrument i vol=9\npattern p @i C-4\n") + kSong),
               TuneError);
}

}  // namespace
