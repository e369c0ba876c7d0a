/*
 * Builds every generated asset file in a fixed order. It loads two glyph fonts, then encodes the
 * rendered pictures and the banner lines from banners.txt as BMPs. Next come two synthesised
 * sounds as WAV, then the credit lines and the scroll texts as UTF-16. Each step returns false
 * with error filled at the first failure, and files pushed before that stay in the vector.
 */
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

// The whole file is read in binary mode, so line endings reach the line splitters unchanged.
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

// Pixel widths of the four banner pictures, matched to kBanners by index. MakeBannerPicture allows
// 8 pixels per character, so the last banner holds at most 41 characters (334/8 = 41.75).
constexpr int kBannerWidths[4] = {382, 387, 485, 334};
constexpr AssetId kBanners[4] = {AssetId::DepackerBanner1, AssetId::DepackerBanner2,
                                 AssetId::DepackerBanner3, AssetId::DepackerBanner4};
constexpr AssetId kCredits[6] = {AssetId::CreditLine1, AssetId::CreditLine2, AssetId::CreditLine3,
                                 AssetId::CreditLine4, AssetId::CreditLine5, AssetId::CreditLine6};

}  // namespace

bool BuildAssets(const std::string& sourceDir, std::vector<AssetFile>* files, std::string* error) {
  // The vector is cleared so that a reused vector holds only this run's files.
  files->clear();
  GlyphFont system, big;
  if (!LoadGlyphFont(sourceDir + "/fonts/system8x8.txt", &system, error) ||
      !LoadGlyphFont(sourceDir + "/fonts/big8x7.txt", &big, error))
    return false;

  Picture picture;
  // The lambda captures picture by reference, so it encodes whatever the last builder wrote there.
  // Each builder must run before its addPicture.
  auto addPicture = [&](AssetId id) { files->push_back({AssetFileName(id), EncodeBmp(picture)}); };
  if (!MakeLauncherPicture(system, &picture, error)) return false;
  addPicture(AssetId::LauncherPicture);
  picture = MakeLevelGradientPicture();
  addPicture(AssetId::LevelGradientPicture);
  if (!MakeTitleFontPicture(system, &picture, error)) return false;
  addPicture(AssetId::TitleFontPicture);
  if (!MakeFont16Picture(system, &picture, error)) return false;
  addPicture(AssetId::Font16Picture);
  if (!MakeBigFontPicture(big, &picture, error)) return false;
  addPicture(AssetId::BigFontPicture);
  picture = MakeRedBarPicture();
  addPicture(AssetId::RedBarPicture);
  picture = MakeGreenBarPicture();
  addPicture(AssetId::GreenBarPicture);
  picture = MakeBlueBarPicture();
  addPicture(AssetId::BlueBarPicture);

  std::string source;
  if (!ReadText(sourceDir + "/texts/banners.txt", &source, error)) return false;
  const std::vector<std::string> banners = SourceLines(source);
  // Exactly four lines are needed, because kBannerWidths and kBanners are indexed 0 to 3.
  if (banners.size() != 4) {
    *error = "banners.txt: 4 lines wanted, found " + std::to_string(banners.size());
    return false;
  }
  for (int i = 0; i < 4; ++i) {
    if (!MakeBannerPicture(system, banners[i], kBannerWidths[i], &picture, error)) return false;
    files->push_back({AssetFileName(kBanners[i]), EncodeBmp(picture)});
  }

  files->push_back(
      {AssetFileName(AssetId::DriveSound), EncodeWav8(SynthesiseDriveSound(), kDriveSoundRate)});
  files->push_back(
      {AssetFileName(AssetId::StepClick), EncodeWav8(SynthesiseStepClick(), kDriveSoundRate)});

  if (!ReadText(sourceDir + "/texts/credits.txt", &source, error)) return false;
  const std::vector<std::string> credits = SourceLines(source);
  if (!CheckCreditLines(credits, error)) return false;
  for (int i = 0; i < 6; ++i)
    files->push_back({AssetFileName(kCredits[i]), EncodeUtf16(credits[i])});

  for (const TextRule& rule : ScrollTextRules()) {
    std::string text;
    // source is overwritten for each rule, and AssembleText receives the file's lines joined into
    // one string.
    if (!ReadText(sourceDir + "/texts/" + rule.source, &source, error) ||
        !AssembleText(rule, JoinSourceLines(source), &text, error))
      return false;
    files->push_back({AssetFileName(rule.output), EncodeUtf16(text)});
  }
  return true;
}
