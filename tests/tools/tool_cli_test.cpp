// Each tool against the shared command-line conventions: --help and --version on
// stdout with status 0; unknown options, missing input files and bad numbers on
// stderr with status 2; a tune that crashes is a failed run, status 1.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

enum class Stream { Out, Err };

struct Case {
  const char* name;  // test name: tool and what is checked
  const char* tool;  // path of the executable
  std::string args;  // $TMP and $CRASH are replaced by the test's folder and crashing tune
  int status;
  Stream stream;  // where `text` must appear; the other stream must stay empty
  std::string text;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const fs::path& TempDir() {
  static const fs::path dir =
      fs::temp_directory_path() / ("tool_cli_" + std::to_string(::getpid()));
  return dir;
}

// An SNDH tune of two sub-tunes whose INIT returns and whose PLAY runs an illegal
// instruction: three BRA.W to INIT, EXIT and PLAY, the tags, then the code.
void WriteCrashingTune(const fs::path& path) {
  const std::vector<uint8_t> bytes = {
      0x60, 0x00, 0x00, 0x18, 0x60, 0x00, 0x00, 0x16, 0x60, 0x00, 0x00, 0x14,  // bra.w
      'S',  'N',  'D',  'H',  '#',  '#',  '0',  '2',  0x00, 0x00,              // ##02
      'H',  'D',  'N',  'S',  0x4E, 0x75,                                      // INIT: rts
      0x4E, 0x75,                                                              // EXIT: rts
      0x4A, 0xFC,                                                              // PLAY: illegal
  };
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

std::string Expand(std::string text) {
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"$TMP", TempDir().string()},
                                   {"$CRASH", (TempDir() / "crash.sndh").string()}}) {
    for (std::size_t at; (at = text.find(key)) != std::string::npos;)
      text.replace(at, key.size(), value);
  }
  return text;
}

std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Usage(const char* name) { return std::string("Usage: ") + name + " "; }
std::string Version(const char* name) { return std::string(name) + " " + DEMO_VERSION + "\n"; }

const std::vector<Case> kCases = {
    // frames: no input file
    {"frames_help", FRAMES_PATH, "--help", 0, Stream::Out, Usage("frames")},
    {"frames_version", FRAMES_PATH, "--version", 0, Stream::Out, Version("frames")},
    {"frames_bad_option", FRAMES_PATH, "--no-such-option", 2, Stream::Err, "--no-such-option"},
    {"frames_bad_number", FRAMES_PATH, "--frames 1,2x --out $TMP/frames", 2, Stream::Err, "\"2x\""},

#ifdef SNDH_PATH  // sndh is left out of builds without ALSA
    {"sndh_help", SNDH_PATH, "--help", 0, Stream::Out, Usage("sndh")},
    {"sndh_version", SNDH_PATH, "--version", 0, Stream::Out, Version("sndh")},
    {"sndh_bad_option", SNDH_PATH, "render $CRASH --no-such-option", 2, Stream::Err,
     "--no-such-option"},
    {"sndh_missing_file", SNDH_PATH, "render $TMP/none.sndh", 2, Stream::Err, "none.sndh"},
    {"sndh_subtune_not_a_number", SNDH_PATH, "render $CRASH -t abc -o $TMP/out.wav", 2,
     Stream::Err, "abc"},
    {"sndh_subtune_not_in_file", SNDH_PATH, "render $CRASH -t 3 -o $TMP/out.wav", 2, Stream::Err,
     "no sub-tune 3"},
    {"sndh_seconds_trailing_text", SNDH_PATH, "trace $CRASH --length 10x", 2, Stream::Err, "10x"},
    {"sndh_subtune_octal_looking", SNDH_PATH, "trace $CRASH -t 010", 2, Stream::Err,
     "no sub-tune 10"},
#endif

    {"m68k_step_help", M68K_STEP_PATH, "--help", 0, Stream::Out, Usage("m68k-step")},
    {"m68k_step_version", M68K_STEP_PATH, "--version", 0, Stream::Out, Version("m68k-step")},
    {"m68k_step_bad_option", M68K_STEP_PATH, "--no-such-option", 2, Stream::Err,
     "--no-such-option"},
    {"m68k_step_missing_file", M68K_STEP_PATH, "$TMP/none.json.gz", 2, Stream::Err, "none.json.gz"},
    {"m68k_step_bad_number", M68K_STEP_PATH, "--cycles 95x $CRASH", 2, Stream::Err, "95x"},

    // make-assets: its output folder is made, its source folder must exist
    {"make_assets_help", MAKE_ASSETS_PATH, "--help", 0, Stream::Out, Usage("make-assets")},
    {"make_assets_version", MAKE_ASSETS_PATH, "--version", 0, Stream::Out, Version("make-assets")},
    {"make_assets_bad_option", MAKE_ASSETS_PATH, "--no-such-option", 2, Stream::Err,
     "--no-such-option"},
    {"make_assets_missing_folder", MAKE_ASSETS_PATH, "$TMP/assets $TMP/no_sources", 2, Stream::Err,
     "no_sources"},

    {"contact_sheet_help", CONTACT_SHEET_PATH, "--help", 0, Stream::Out, Usage("contact-sheet")},
    {"contact_sheet_version", CONTACT_SHEET_PATH, "--version", 0, Stream::Out,
     Version("contact-sheet")},
    {"contact_sheet_bad_option", CONTACT_SHEET_PATH, "--no-such-option", 2, Stream::Err,
     "--no-such-option"},
    {"contact_sheet_missing_folder", CONTACT_SHEET_PATH, "$TMP/sheet.png $TMP/no_pictures", 2,
     Stream::Err, "no_pictures"},

    // launcher-preview and make-icon: no input file, no number
    {"launcher_preview_help", LAUNCHER_PREVIEW_PATH, "--help", 0, Stream::Out,
     Usage("launcher-preview")},
    {"launcher_preview_version", LAUNCHER_PREVIEW_PATH, "--version", 0, Stream::Out,
     Version("launcher-preview")},
    {"launcher_preview_bad_option", LAUNCHER_PREVIEW_PATH, "--no-such-option", 2, Stream::Err,
     "--no-such-option"},

    {"make_music_help", MAKE_MUSIC_PATH, "--help", 0, Stream::Out, Usage("make-music")},
    {"make_music_version", MAKE_MUSIC_PATH, "--version", 0, Stream::Out, Version("make-music")},
    {"make_music_bad_option", MAKE_MUSIC_PATH, "--no-such-option", 2, Stream::Err,
     "--no-such-option"},
    {"make_music_missing_folder", MAKE_MUSIC_PATH, "$TMP/no_tunes $TMP/music", 2, Stream::Err,
     "no_tunes"},

    {"make_icon_help", MAKE_ICON_PATH, "--help", 0, Stream::Out, Usage("make-icon")},
    {"make_icon_version", MAKE_ICON_PATH, "--version", 0, Stream::Out, Version("make-icon")},
    {"make_icon_bad_option", MAKE_ICON_PATH, "--no-such-option", 2, Stream::Err,
     "--no-such-option"},
    {"make_icon_writes", MAKE_ICON_PATH, "$TMP/icon.ico", 0, Stream::Out,
     "make-icon: wrote $TMP/icon.ico (32x32, 32-bit)\n"},

    {"sound_onsets_help", SOUND_ONSETS_PATH, "--help", 0, Stream::Out, Usage("sound-onsets")},
    {"sound_onsets_version", SOUND_ONSETS_PATH, "--version", 0, Stream::Out,
     Version("sound-onsets")},
    {"sound_onsets_bad_option", SOUND_ONSETS_PATH, "--no-such-option", 2, Stream::Err,
     "--no-such-option"},
    {"sound_onsets_missing_file", SOUND_ONSETS_PATH, "$TMP/none.wav", 2, Stream::Err, "none.wav"},
    {"sound_onsets_bad_threshold", SOUND_ONSETS_PATH, "$CRASH 0.5x", 2, Stream::Err, "0.5x"},
    {"sound_onsets_bad_gap", SOUND_ONSETS_PATH, "$CRASH 0.02 1.5", 2, Stream::Err, "1.5"},
};

class ToolCli : public testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    fs::create_directories(TempDir());
    WriteCrashingTune(TempDir() / "crash.sndh");
  }
  static void TearDownTestSuite() { fs::remove_all(TempDir()); }
};

TEST_P(ToolCli, ExitStatusAndMessage) {
  const Case& c = GetParam();
  const fs::path out = TempDir() / (std::string(c.name) + ".out");
  const fs::path err = TempDir() / (std::string(c.name) + ".err");
  const std::string command = std::string("'") + c.tool + "' " + Expand(c.args) + " >'" +
                              out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw)) << command;
  const std::string stdout_text = ReadText(out), stderr_text = ReadText(err);
  EXPECT_EQ(WEXITSTATUS(raw), c.status)
      << command << "\nstdout: " << stdout_text << "\nstderr: " << stderr_text;
  const std::string& wanted = c.stream == Stream::Out ? stdout_text : stderr_text;
  const std::string& other = c.stream == Stream::Out ? stderr_text : stdout_text;
  EXPECT_NE(wanted.find(Expand(c.text)), std::string::npos)
      << "missing: " << Expand(c.text) << "\nin: " << wanted;
  // A refusal prints nothing on stdout; help and version nothing on stderr. A run
  // that fails may have printed what it did before failing.
  if (c.status != 1) {
    EXPECT_EQ(other, "") << command;
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, ToolCli, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
