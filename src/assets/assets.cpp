#include "assets/assets.h"

const char16_t* AssetText(AssetId id) {
  Asset a = GetAsset(id);
  // The embedding pads every file with a 0 character and aligns it to 16 bytes.
  return a.data ? reinterpret_cast<const char16_t*>(a.data) : u"";
}

int AssetTextLength(AssetId id) {
  const char16_t* text = AssetText(id);
  int n = 0;
  while (text[n] != 0) ++n;
  return n;
}
