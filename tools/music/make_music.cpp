// make_music SOURCE_DIR OUT_DIR [--sndh]
//
// Builds launcher_music.ice and demo_music.ice in OUT_DIR from launcher.tune,
// demo.tune and player.s in SOURCE_DIR: each tune is assembled into an SNDH
// file and packed with our ICE! packer. With --sndh the unpacked .sndh files
// are written beside them.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ice.h"
#include "tune_assembly.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--sndh")) {
    std::fprintf(stderr, "usage: make_music SOURCE_DIR OUT_DIR [--sndh]\n");
    return 2;
  }
  const fs::path source_dir = argv[1], out_dir = argv[2];
  const bool write_sndh = argc == 4;
  const fs::path work = fs::temp_directory_path() / ("make_music_" + std::to_string(::getpid()));
  int status = 0;
  try {
    fs::create_directories(out_dir);
    for (const std::string name : {"launcher", "demo"}) {
      const std::vector<uint8_t> sndh =
          BuildSndhFromFile((source_dir / (name + ".tune")).string(),
                            (source_dir / "player.s").string(), (work / name).string());
      std::vector<uint8_t> packed;
      const IceStatus packed_status = ice_pack(sndh.data(), sndh.size(), &packed);
      if (packed_status != IceStatus::Ok) {
        throw TuneError(name + ": packing failed: " + ice_status_text(packed_status));
      }
      std::ofstream(out_dir / (name + "_music.ice"), std::ios::binary)
          .write(reinterpret_cast<const char*>(packed.data()),
                 static_cast<std::streamsize>(packed.size()));
      if (write_sndh) {
        std::ofstream(out_dir / (name + "_music.sndh"), std::ios::binary)
            .write(reinterpret_cast<const char*>(sndh.data()),
                   static_cast<std::streamsize>(sndh.size()));
      }
      std::printf("%s_music.ice: %zu bytes packed, %zu unpacked\n", name.c_str(), packed.size(),
                  sndh.size());
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_music: %s\n", error.what());
    status = 1;
  }
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return status;
}
