// make-music SOURCE_DIR OUT_DIR [--sndh]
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

#include "cli.h"
#include "ice.h"
#include "tune_assembly.h"

using sndh::IcePack;
using sndh::IceStatus;
using sndh::IceStatusText;

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  CLI::App app{
      "Assembles launcher.tune and demo.tune with player.s into SNDH files and packs "
      "them with ICE! as launcher_music.ice and demo_music.ice.",
      "make-music"};
  SetUpToolCli(app);
  std::string source_arg, out_arg;
  bool write_sndh = false;
  app.add_option("SOURCE_DIR", source_arg, "the folder with the .tune files and player.s")
      ->required()
      ->check(CLI::ExistingDirectory);
  app.add_option("OUT_DIR", out_arg, "the folder to write to (made if missing)")
      ->required()
      ->type_name("DIR");
  app.add_flag("--sndh", write_sndh, "also write the unpacked .sndh files");
  // A non-negative result from ParseToolCli is the exit status to stop with at once; a negative
  // one means the arguments were accepted and the build goes on.
  if (const int status = ParseToolCli(app, argc, argv); status >= 0) return status;
  const fs::path source_dir = source_arg, out_dir = out_arg;
  // The process id keeps each run's intermediate files in a folder of their own; the folder is
  // removed at the end whether or not the build worked.
  const fs::path work = fs::temp_directory_path() / ("make-music-" + std::to_string(::getpid()));
  int status = 0;
  try {
    fs::create_directories(out_dir);
    // Each name gives the .tune file, the work subfolder and the output names. The launcher tune
    // is built first, and an exception stops the loop, so the demo tune is then not built even
    // though the launcher's files may already be written.
    for (const std::string name : {"launcher", "demo"}) {
      const std::vector<uint8_t> sndh =
          BuildSndhFromFile((source_dir / (name + ".tune")).string(),
                            (source_dir / "player.s").string(), (work / name).string());
      std::vector<uint8_t> packed;
      const IceStatus packed_status = IcePack(sndh.data(), sndh.size(), &packed);
      // A packing failure becomes a TuneError so that the catch below reports it in the same way
      // as a failed assembly.
      if (packed_status != IceStatus::Ok) {
        throw TuneError(name + ": packing failed: " + IceStatusText(packed_status));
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
    std::fprintf(stderr, "make-music: %s\n", error.what());
    status = 1;
  }
  // The summary is printed only when both tunes were written.
  if (status == 0) {
    std::printf("make-music: wrote launcher_music.ice and demo_music.ice%s to %s\n",
                write_sndh ? " (and their .sndh files)" : "", out_arg.c_str());
  }
  // The error_code form keeps a failure to delete the work folder, which may not exist, from
  // throwing after the status is decided.
  std::error_code ignored;
  fs::remove_all(work, ignored);
  return status;
}
