// The asset builder's own parts: font grids and texts are checked as they are
// read, and the file encoders write what the program's decoders read back.
#include <gtest/gtest.h>

#include <string>

#include "asset_files.h"
#include "glyph_font.h"
#include "pixels/bmp.h"
#include "scroll_texts.h"

namespace {

// The ';' glyph's row ends in a carriage return yet still reads as width 2, so a trailing CR is
// dropped from rows.
TEST(GlyphFontSource, ReadsGlyphGridsAndSkipsCommentsAndBlankLines) {
  GlyphFont font;
  std::string error;
  ASSERT_TRUE(ParseGlyphFont("// a comment\n\nglyph A\nX.\n.X\n\nglyph ;\nXX\r\n", &font, &error))
      << error;
  ASSERT_EQ(font.size(), 2u);
  const Glyph& a = font.at('A');
  EXPECT_EQ(a.width, 2);
  EXPECT_EQ(a.height, 2);
  // 'X' is ink and '.' paper, read as At(column, row): the rows "X." over ".X" set (0,0) and (1,1)
  // only.
  EXPECT_TRUE(a.At(0, 0) && !a.At(1, 0) && !a.At(0, 1) && a.At(1, 1));
  EXPECT_FALSE(a.At(-1, 0)) << "outside reads as paper";
  EXPECT_EQ(font.at(';').width, 2);
}

// Each text must fail, and its error must contain the expected words; only a substring is matched,
// so messages may carry more.
TEST(GlyphFontSource, RejectsMalformedGridsWithTheLineAtFault) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"", "no glyphs"},
      {"X.\n", "line 1: row outside a glyph"},
      {"glyph A\nX.\nX\n", "line 3: rows of different widths"},
      {"glyph A\nXo\n", "line 2: rows hold only X and ."},
      {"glyph AB\nX\n", "line 1: expected one character"},
      {"glyph A\nX\nglyph A\nX\n", "line 3: glyph A defined twice"},
      {"glyph A\nglyph B\nX\n", "line 2: glyph A has no rows"},
  };
  for (const Case& c : cases) {
    GlyphFont font;
    std::string error;
    EXPECT_FALSE(ParseGlyphFont(c.text, &font, &error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << "got: " << error;
  }
}

TEST(GlyphFontSource, SmoothDoublingRoundsDiagonalSteps) {
  // A diagonal pair of blocks: doubling fills the inner corners between them
  // instead of leaving a staircase of 2 x 2 squares.
  Glyph g(2, 2);
  // Doubling maps (0,0) to the block 0..1 and (1,1) to 2..3; the inner corners (2,1) and (1,2) lie
  // between those blocks.
  g.Set(0, 0, true);
  g.Set(1, 1, true);
  const Glyph d = SmoothDouble(g);
  ASSERT_EQ(d.width, 4);
  EXPECT_TRUE(d.At(0, 0) && d.At(3, 3));
  EXPECT_TRUE(d.At(2, 1) && d.At(1, 2)) << "the step is bridged";
  EXPECT_FALSE(d.At(3, 0) || d.At(0, 3)) << "the far corners stay paper";
}

TEST(TextSource, JoinsTrimmedLinesAndAssemblesWithTheRuns) {
  const std::string words = JoinSourceLines("# comment\n  HELLO  \n\nWORLD!\r\n");
  EXPECT_EQ(words, "HELLO WORLD!");
  // The words gain the rule's leading "  " and trailing "...", and the whole must reach 17: 2 + 12
  // + 3.
  const TextRule rule{AssetId::TubeText, "t.txt", "  ", "...", 17, "ABCDEFGHIJKLMNOPQRSTUVWXYZ !."};
  std::string text, error;
  ASSERT_TRUE(AssembleText(rule, words, &text, &error)) << error;
  EXPECT_EQ(text, "  HELLO WORLD!...");
}

TEST(TextSource, RefusesTextsThatBreakTheirRules) {
  // With 5 characters of runs, the words must be 5 long; the final 1 asks for exactly one '@', so
  // "ABCBA" fails despite its length and characters.
  const TextRule rule{AssetId::TubeText, "t.txt", "  ", "...", 10, "ABC !.@", 1};
  struct Case {
    std::string words;
    const char* why;
  };
  const Case cases[] = {
      {"", "no words"},
      {"AB", "has 7 characters, not 10 (the words: 2, wanted 5)"},
      {"ABCABCA@", "has 13 characters"},
      {"AB@BD", "'D' is not allowed"},
      {"AB C.", "lengthens the trailing run"},
      {"ABCBA", "exactly 1 '@'"},
  };
  for (const Case& c : cases) {
    std::string text, error;
    EXPECT_FALSE(AssembleText(rule, c.words, &text, &error)) << c.words;
    EXPECT_NE(error.find(c.why), std::string::npos) << "got: " << error;
  }
  // Words that open with a space would join the rule's two-space leading run.
  const TextRule spaced{AssetId::TubeText, "t.txt", "  ", "", 5, "AB "};
  std::string text, error;
  EXPECT_FALSE(AssembleText(spaced, " AB", &text, &error));
  EXPECT_NE(error.find("lengthens the leading run"), std::string::npos) << error;
}

TEST(TextSource, CreditLinesAreCheckedAgainstTheirRoles) {
  const std::vector<std::string> good = {"THE BYTE OWLS", "DISKMAG INTRO",  "CODE: DR. NYBBLE. ZAP",
                                         "GFX: KIWI",     "MUSIC: JINGLES", "RELEASED: JUNE 1990"};
  std::string error;
  EXPECT_TRUE(CheckCreditLines(good, &error)) << error;
  struct Case {
    int line;
    std::string text;
    const char* why;
  };
  const Case cases[] = {
      {0, "THE BYTE OWL", "line 1: 12 characters, not 13"},
      {1, "DISKMAG-INTRO", "line 2: the character '-'"},
      {1, "DISK MAG INTR", "line 2: two words"},
      {3, "GFZ: KIWI", "line 4: must begin with \"GFX: \""},
      {5, "RELEASED: JUNE 1991", "month and 1990"},
      {5, "RELEASED: JUNI 1990", "month and 1990"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = good;
    lines[c.line] = c.text;
    EXPECT_FALSE(CheckCreditLines(lines, &error)) << c.text;
    EXPECT_NE(error.find(c.why), std::string::npos) << "got: " << error;
  }
  // Five lines are refused too: the last line may not be left out.
  EXPECT_FALSE(CheckCreditLines({good.begin(), good.end() - 1}, &error));
}

// BMP rows are padded to 4 bytes: at 1 bit width 33 needs 5 bytes, padded to 8; at 24 bits width 3
// needs 9, padded to 12.
TEST(BmpEncoder, EveryDepthReadsBackThroughTheProgramsDecoder) {
  // Odd widths exercise the row padding; each pixel gets a value from its position.
  for (int bits : {1, 4, 24}) {
    for (int width : {1, 3, 7, 9, 33}) {
      SCOPED_TRACE(std::to_string(bits) + " bits, width " + std::to_string(width));
      std::vector<Colour> palette;
      // Indexed pictures get 2 or 16 palette entries; 24-bit pictures have none.
      for (int i = 0; i < (bits == 24 ? 0 : 1 << bits); ++i)
        palette.push_back(Rgb(i * 13, 255 - i * 7, i * 3));
      Picture p(width, 5, bits, palette);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < width; ++x)
          p.At(x, y) = bits == 24 ? Rgb(x * 7, y * 50, x + y)
                                  : static_cast<std::uint32_t>((x * 3 + y) % (1 << bits));
      const Bytes file = EncodeBmp(p);
      BmpInfo info;
      std::vector<Colour> pixels;
      ASSERT_EQ(DecodeBmp(file.data(), file.size(), &info, &pixels), BmpStatus::Ok);
      ASSERT_EQ(info.width, width);
      ASSERT_EQ(info.height, 5);
      // The file is bottom-up, yet the decoded pixels follow the picture's own row order, y *
      // width + x.
      EXPECT_FALSE(info.topDown);
      for (int y = 0; y < 5; ++y)
        for (int x = 0; x < width; ++x) {
          const Colour want = bits == 24 ? p.At(x, y) : palette[p.At(x, y)];
          ASSERT_EQ(pixels[y * width + x], want) << x << "," << y;
        }
    }
  }
}

}  // namespace
