// The single-step runner's JSON reader: well-formed documents parse, malformed ones
// give an error with the position instead of a crash.
#include <gtest/gtest.h>

#include <string>

#include "json.h"

namespace sndh {

namespace {

// Covers escaped quotes inside a string, nested arrays and a boolean. It also checks that find
// returns null for an absent key, and for a non-object rather than failing.
TEST(JsonReader, ReadsTheShapesOfATestFile) {
  JsonValue doc;
  std::string error;
  ASSERT_TRUE(JsonParse(
      R"([{"name": "a \"b\"", "length": 34, "ram": [[16777215, 255]], "ok": true}])", doc, error))
      << error;
  ASSERT_EQ(doc.kind, JsonValue::Kind::Array);
  ASSERT_EQ(doc.items.size(), 1u);
  const JsonValue& c = doc.items[0];
  EXPECT_EQ(c.find("name")->text, "a \"b\"");
  EXPECT_EQ(c.find("length")->number, 34);
  EXPECT_EQ(c.find("ram")->items[0].items[0].number, 16777215);
  EXPECT_TRUE(c.find("ok")->boolean);
  EXPECT_EQ(c.find("missing"), nullptr);
  EXPECT_EQ(doc.find("name"), nullptr) << "not an object";
}

TEST(JsonReader, RejectsMalformedInput) {
  // Each text is cut short, has a missing or extra token, or has trailing bytes. Every error must
  // name a byte position.
  const char* bad[] = {"",       "[",    "[1,]", "{\"a\" 1}", "{\"a\":}", "[1 2]",
                       "\"open", "[1e]", "tru",  "[1] x",     "{1:2}"};
  for (const char* text : bad) {
    JsonValue doc;
    std::string error;
    EXPECT_FALSE(JsonParse(text, doc, error)) << text;
    EXPECT_NE(error.find("at byte"), std::string::npos) << text << ": " << error;
  }
}

TEST(JsonReader, LimitsNesting) {
  // Only opening brackets, so the input is also unterminated; the test requires the depth limit to
  // be what rejects it.
  std::string deep(100000, '[');
  JsonValue doc;
  std::string error;
  EXPECT_FALSE(JsonParse(deep, doc, error));
  EXPECT_NE(error.find("too deep"), std::string::npos) << error;
}

}  // namespace

}  // namespace sndh
