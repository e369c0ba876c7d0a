#include "launcher/launcher_setup.h"

#include <bit>

#include "assets/assets.h"
#include "assets/object_numbers.h"
#include "pixels/images.h"

namespace {

void LoadPicture(int image, AssetId id) {
  const Asset a = GetAsset(id);
  LoadImageFromBmp(image, a.data, a.size);
}

}  // namespace

void SetUpLauncher(LauncherState& launcher) {
  // Faithful: the scale is kept as its single-precision bit pattern, 0x41022222
  // = 8.1333332 rows of bar per unit of level.
  launcher.meter.LevelScale = std::bit_cast<float>(0x41022222u);
  CreateImage(kImageMeterCanvas, 136, 112);
  LoadPicture(kImageMeterGradient, AssetId::LevelGradientPicture);
  launcher.titleFont = PrepareTitleFont();
  // The six credit lines are the catalogue's texts; DrawCreditLines reads them there.
  LoadPicture(kImageLauncherPicture, AssetId::LauncherPicture);
  DrawCreditLines(launcher.titleFont);
}
