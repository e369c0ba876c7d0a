#pragma once
#include <string>
#include <vector>

#include "assets/asset_list.h"

// A text asset's contract: where its words come from, what is added around
// them, and what the finished text must look like.
struct TextRule {
  AssetId output;          // the text asset it makes
  std::string source;      // text file under assets/texts
  std::string lead;        // added before the words
  std::string trail;       // added after the words
  int length;              // characters of the finished text
  std::string characters;  // every character allowed
  int atSigns = -1;        // number of "@" required, -1 when not checked
};

const std::vector<TextRule>& ScrollTextRules();

// The words of a text source: lines that are neither empty nor comments ("#"),
// trimmed and joined with one space.
std::string JoinSourceLines(const std::string& source);

// lead + words + trail, checked against the rule: the length, the characters,
// and that the words neither begin nor end with the character of the run next
// to them (which would make the run longer). Returns false and fills error.
bool AssembleText(const TextRule& rule, const std::string& words, std::string* text,
                  std::string* error);

// The six credit lines from the lines of credits.txt, checked against their
// roles (lengths, prefixes, characters, the month and the year).
bool CheckCreditLines(const std::vector<std::string>& lines, std::string* error);
std::vector<std::string> SourceLines(const std::string& source);
