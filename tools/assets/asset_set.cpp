#include "asset_set.h"

#include <fstream>
#include <sstream>

#include "drive_sounds.h"
#include "font_pictures.h"
#include "launcher_picture.h"
#include "scroll_texts.h"
#include "small_pictures.h"
#include "wav_writer.h"

namespace {

bool ReadText(const std::string& path, std::string* text, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = "cannot read " + path;
    return false;
  }
  std::stringstream s;
  s << file.rdbuf();
  *text = s.str();
  return true;
}

constexpr int kBannerWidths[4] = {382, 387, 485, 334};

}  // namespace

bool BuildAssets(const std::string& sourceDir, std::vector<AssetFile>* files, std::string* error) {
  files->clear();
  GlyphFont system, big;
  if (!LoadGlyphFont(sourceDir + "/fonts/system8x8.txt", &system, error) ||
      !LoadGlyphFont(sourceDir + "/fonts/big8x7.txt", &big, error))
    return false;

  Picture picture;
  auto addPicture = [&](const char* name) { files->push_back({name, EncodeBmp(picture)}); };
  if (!MakeLauncherPicture(system, &picture, error)) return false;
  addPicture("launcher.bmp");
  picture = MakeLevelGradientPicture();
  addPicture("level_gradient.bmp");
  if (!MakeTitleFontPicture(system, &picture, error)) return false;
  addPicture("title_font.bmp");
  if (!MakeFont16Picture(system, &picture, error)) return false;
  addPicture("font16.bmp");
  if (!MakeBigFontPicture(big, &picture, error)) return false;
  addPicture("big_font.bmp");
  picture = MakeRedBarPicture();
  addPicture("bar_red.bmp");
  picture = MakeGreenBarPicture();
  addPicture("bar_green.bmp");
  picture = MakeBlueBarPicture();
  addPicture("bar_blue.bmp");

  std::string source;
  if (!ReadText(sourceDir + "/texts/banners.txt", &source, error)) return false;
  const std::vector<std::string> banners = SourceLines(source);
  if (banners.size() != 4) {
    *error = "banners.txt: 4 lines wanted, found " + std::to_string(banners.size());
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (!MakeBannerPicture(system, banners[i], kBannerWidths[i], &picture, error)) return false;
    files->push_back({"banner" + std::to_string(i + 1) + ".bmp", EncodeBmp(picture)});
  }

  files->push_back({"drive.wav", EncodeWav8(SynthesiseDriveSound(), kDriveSoundRate)});
  files->push_back({"click.wav", EncodeWav8(SynthesiseStepClick(), kDriveSoundRate)});

  if (!ReadText(sourceDir + "/texts/credits.txt", &source, error)) return false;
  const std::vector<std::string> credits = SourceLines(source);
  if (!CheckCreditLines(credits, error)) return false;
  for (int i = 0; i < 6; ++i)
    files->push_back({"credit" + std::to_string(i + 1) + ".u16", EncodeUtf16(credits[i])});

  for (const TextRule& rule : ScrollTextRules()) {
    std::string text;
    if (!ReadText(sourceDir + "/texts/" + rule.source, &source, error) ||
        !AssembleText(rule, JoinSourceLines(source), &text, error))
      return false;
    files->push_back({rule.output, EncodeUtf16(text)});
  }
  return true;
}
