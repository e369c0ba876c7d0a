// Turns a tune model into the 68000 source of an SNDH file (header, tags, the
// player from assets/music/player.s, the tune's data) and assembles it with the
// m68k binutils.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tune_source.h"

// The note periods the player uses, for the ST's YM clock: period = clock / (16
// f), A-4 = 440 Hz, capped at the chip's 12 bits.
uint16_t TuneNotePeriod(int note);

// The complete assembler source. `player_path` is the file the source includes.
std::string TuneAssemblySource(const TuneFile& tune, const std::string& player_path);

// Assembles the source into a flat SNDH image. Throws TuneError with the
// assembler's message when the tools are missing or the source does not
// assemble. `work_dir` receives the intermediate files.
std::vector<uint8_t> AssembleSndh(const std::string& source, const std::string& work_dir);

// Reads a tune source file and the player next to it and returns the SNDH
// image.
std::vector<uint8_t> BuildSndhFromFile(const std::string& tune_path, const std::string& player_path,
                                       const std::string& work_dir);
