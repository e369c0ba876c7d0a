#pragma once
#include <string>
#include <vector>

#include "asset_files.h"

struct AssetFile {
  std::string name;  // file name in assets/built
  Bytes bytes;
};

// Makes every generated asset from the sources in sourceDir (the assets
// folder: fonts/ and texts/). Returns false and fills error on the first
// source that is missing or breaks its asset's rules.
bool BuildAssets(const std::string& sourceDir, std::vector<AssetFile>* files, std::string* error);
