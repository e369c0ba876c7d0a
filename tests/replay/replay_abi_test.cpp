// The replay library's export list: mingw links the exports that vrel_replay.def
// names, the program looks up the names in replay_abi.h; the two lists must agree.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "replay_abi.h"

namespace sndh {

namespace {

// The names under EXPORTS, one a line; anything else the file says is skipped.
std::multiset<std::string> DefExports(const std::string& path) {
  std::ifstream in(path);
  std::multiset<std::string> names;
  bool exports = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string word;
    if (!(words >> word) || word[0] == ';') continue;
    if (word == "LIBRARY") continue;
    if (word == "EXPORTS") {
      exports = true;
      continue;
    }
    if (exports) names.insert(word);
  }
  return names;
}

TEST(ReplayAbi, DefFileExportsExactlyTheHeadersNames) {
  const std::multiset<std::string> def = DefExports(REPLAY_DEF_PATH);
  const std::multiset<std::string> header(std::begin(replay::kExportNames),
                                          std::end(replay::kExportNames));
  EXPECT_EQ(def, header);
}

}  // namespace

}  // namespace sndh
