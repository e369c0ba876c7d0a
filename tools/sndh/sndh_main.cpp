// sndh: the chip-music player for SNDH files (plain or ICE!-packed) on the replay
// library: tags, live play, WAV and YM6 export, register logs and traces, ICE! packing.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cli.h"
#include "commands.h"
#include "tune_file.h"

using sndh::InfoOptions;
using sndh::kDefaultFadeSeconds;
using sndh::kDefaultSeconds;
using sndh::kExitCodeHelp;
using sndh::kExitUsage;
using sndh::PlayOptions;
using sndh::RegsOptions;
using sndh::RenderOptions;
using sndh::RunInfo;
using sndh::RunPack;
using sndh::RunPlay;
using sndh::RunRegs;
using sndh::RunRender;
using sndh::RunUnpack;
using sndh::RunYm;

namespace {

// Seconds options: more than 0 and at most a day.
CLI::Validator Seconds() { return CLI::Range(0.001, 86400.0); }

// --mute 1,2,3: the YM2149 channels (A, B, C) to leave out.
void AddMuteOption(CLI::App* command, uint8_t* muted) {
  // Each value is split at commas and range-checked on its own before the callback runs, so
  // anything outside 1..3 is rejected at parse time.
  command
      ->add_option_function<std::vector<int>>(
          "--mute",
          [muted](const std::vector<int>& channels) {
            // Channel c sets bit c - 1, so "--mute 1,3" gives 1 | 4 = 5. Bits are only ever set,
            // never cleared: a repeated channel changes nothing, and any bits the field already
            // held are kept.
            for (int c : channels) *muted |= uint8_t(1 << (c - 1));
          },
          "YM2149 channels to leave out: 1, 2, 3 (A, B, C), comma-separated")
      ->delimiter(',')
      ->check(CLI::Range(1, 3));
}

// --model st|ste: the machine whatever the tune's FLAG tag says.
void AddModelOption(CLI::App* command, SndhMachine* machine) {
  // Only these two words are accepted. With ignore_case, "STE" or "Ste" also maps to
  // kSndhMachineSte, and any other word fails the parse.
  const std::map<std::string, SndhMachine> models = {{"st", kSndhMachineSt},
                                                     {"ste", kSndhMachineSte}};
  // When --model is absent, *machine keeps whatever the caller's options struct already holds.
  command
      ->add_option("--model", *machine,
                   "st or ste: the machine to play on (default: as the FLAG tag says, an STE "
                   "without one)")
      ->transform(CLI::CheckedTransformer(models, CLI::ignore_case));
}

}  // namespace

// Each subcommand writes into its own options struct while parsing. After parsing, the handler of
// the one subcommand that was parsed runs, and its result becomes the exit code.
int main(int argc, char** argv) {
  CLI::App app{
      "Plays, inspects and converts Atari ST chip music in SNDH files (plain or "
      "ICE!-packed).",
      "sndh"};
  SetUpToolCli(app);
  // A positive count here means exactly one subcommand, so at most one of the parsed() checks at
  // the end can be true.
  app.require_subcommand(1);
  // The text is built from the constants, so it follows them: with 180 and 10 it reads "lasts 180
  // s, fading out over the last 10 s". int() drops any fraction of a default. The 130 line is
  // added here because only play ends that way; it is not in kExitCodeHelp.
  app.footer(std::string("Without a TIME or FRMS tag a sub-tune lasts ") +
             std::to_string(int(kDefaultSeconds)) + " s, fading out over the last " +
             std::to_string(int(kDefaultFadeSeconds)) + " s.\n\n" + kExitCodeHelp +
             "  130 play was ended with Ctrl-C\n");

  InfoOptions info;
  CLI::App* info_cmd = app.add_subcommand("info", "tags, sub-tunes, lengths, timer and hardware");
  // ExistingFile rejects a missing path while parsing, before any tune is read.
  info_cmd->add_option("FILE", info.files, "one or more tunes")
      ->required()
      ->check(CLI::ExistingFile);
  info_cmd->add_flag("--json", info.json, "print a JSON array, one object per file");

  PlayOptions play;
  CLI::App* play_cmd = app.add_subcommand(
      "play",
      "play on the default sound device (ALSA; DirectSound on Windows); keys: space pause, "
      "left/right arrow 10 s back/on, n/p next/previous sub-tune, q quit");
  play_cmd->add_option("FILE", play.file, "the tune")->required()->check(CLI::ExistingFile);
  // ChooseSubtune treats 0 as "the tune's own" sub-tune, and a number the file lacks becomes a
  // no-such-sub-tune complaint.
  play_cmd->add_option("-t,--track", play.subtune, "sub-tune, from 1 (default: the tune's own)")
      ->transform(DecimalInteger());
  play_cmd->add_option("--length", play.length, "seconds to play")->check(Seconds());
  // TuneLength multiplies only a tagged length by this count. It has no effect when --length is
  // given or the tune has neither a TIME nor an FRMS tag.
  play_cmd->add_option("--loops", play.loops, "times through a tagged length")
      ->transform(DecimalInteger())
      ->check(CLI::Range(1, 100));
  // Unlike Seconds(), this range starts at 0, so "--fade 0" turns the default fade off. TuneLength
  // then caps the fade at the play length.
  play_cmd->add_option("--fade", play.fade, "seconds of fade-out at the end")
      ->check(CLI::Range(0.0, 86400.0));
  AddModelOption(play_cmd, &play.machine);
  AddMuteOption(play_cmd, &play.muted);

  RenderOptions render;
  CLI::App* render_cmd = app.add_subcommand("render", "write sub-tunes as WAV files");
  render_cmd->add_option("FILE", render.file, "the tune")->required()->check(CLI::ExistingFile);
  // The option is kept so that --all can exclude it; giving both is a parse error.
  auto* track = render_cmd->add_option("-t,--track", render.subtune, "sub-tune, from 1")
                    ->transform(DecimalInteger());
  // RunRender takes every sub-tune from 1 to the file's count. NumberedName puts the number before
  // the extension, so out.wav becomes out-1.wav, out-2.wav, and so on.
  render_cmd->add_flag("--all", render.all, "every sub-tune, to OUT-1.wav, OUT-2.wav, ...")
      ->excludes(track);
  render_cmd->add_option("-o,--out", render.out, "the WAV file (default: FILE's name .wav)");
  render_cmd->add_option("--rate", render.rate, "samples per second")
      ->transform(DecimalInteger())
      ->check(CLI::Range(8000, 192000));
  render_cmd->add_flag("--stereo", render.stereo, "two channels (default: mono)");
  render_cmd->add_flag("--float", render.as_float, "32-bit float samples (default: 16-bit)");
  render_cmd
      ->add_option("--length", render.length,
                   "seconds (default: the TIME or FRMS tag, else the default)")
      ->check(Seconds());
  render_cmd->add_option("--fade", render.fade, "seconds of fade-out at the end")
      ->check(CLI::Range(0.0, 86400.0));
  // RenderOne refuses a start that is not a whole millisecond at the chosen rate. At 44100 Hz, 0.5
  // s gives frame 22050, and 22050 × 1000 % 44100 = 0, so it is accepted.
  render_cmd
      ->add_option("--start", render.start,
                   "seconds into the sub-tune where the WAV begins (the length still counts "
                   "from the sub-tune's start)")
      ->check(CLI::Range(0.0, 86400.0));
  render_cmd->add_flag("--stats", render.stats,
                       "print each channel's peak and mean level (0..15, every 1/100 s), the "
                       "peak sample and how many samples sit at full scale");
  render_cmd->add_flag("--raw-output", render.raw_output,
                       "the YM2149's mix as the chip makes it (only its DC part removed), "
                       "without the machine's analog output circuit");
  AddModelOption(render_cmd, &render.machine);
  AddMuteOption(render_cmd, &render.muted);

  // regs, ym and trace each have their own RegsOptions, so one subcommand's values never reach
  // another. Only the fields that subcommand declares are set.
  RegsOptions regs;
  CLI::App* regs_cmd =
      app.add_subcommand("regs", "log every YM2149 register write with its 68000 cycle");
  regs_cmd->add_option("FILE", regs.file, "the tune")->required()->check(CLI::ExistingFile);
  regs_cmd->add_option("-t,--track", regs.subtune, "sub-tune, from 1")->transform(DecimalInteger());
  regs_cmd->add_option("--length", regs.length, "seconds")->check(Seconds());
  regs_cmd->add_option("-o,--out", regs.out, "the text file")->required();
  AddModelOption(regs_cmd, &regs.machine);

  RegsOptions ym;
  CLI::App* ym_cmd = app.add_subcommand(
      "ym",
      "export a YM6 register dump (uncompressed; header: frames, interleaved, no digidrums, "
      "YM clock of the tune's machine (2005312 Hz ST, 2002653 Hz STE), the tune's rate, loop frame "
      "0, title, composer)");
  ym_cmd->add_option("FILE", ym.file, "the tune")->required()->check(CLI::ExistingFile);
  ym_cmd->add_option("-t,--track", ym.subtune, "sub-tune, from 1")->transform(DecimalInteger());
  ym_cmd->add_option("--length", ym.length, "seconds")->check(Seconds());
  ym_cmd->add_option("-o,--out", ym.out, "the .ym file")->required();
  AddModelOption(ym_cmd, &ym.machine);

  RegsOptions trace;
  // trace has no --out option and prints its table to standard output.
  CLI::App* trace_cmd = app.add_subcommand(
      "trace",
      "print the YM2149 registers after every PLAY call: per channel the note, tone period, "
      "tone/noise (T N) and volume (16+: envelope), then the noise and envelope periods");
  trace_cmd->add_option("FILE", trace.file, "the tune")->required()->check(CLI::ExistingFile);
  trace_cmd->add_option("-t,--track", trace.subtune, "sub-tune, from 1")
      ->transform(DecimalInteger());
  trace_cmd->add_option("--length", trace.length, "seconds")->check(Seconds());
  AddModelOption(trace_cmd, &trace.machine);

  // pack and unpack take only two paths each, so plain strings are enough.
  std::string pack_in, pack_out, unpack_in, unpack_out;
  CLI::App* pack_cmd = app.add_subcommand("pack", "pack a file with ICE!");
  pack_cmd->add_option("IN", pack_in, "the file to pack")->required()->check(CLI::ExistingFile);
  pack_cmd->add_option("OUT", pack_out, "the packed file")->required();
  CLI::App* unpack_cmd = app.add_subcommand("unpack", "unpack an ICE! file");
  unpack_cmd->add_option("IN", unpack_in, "the packed file")->required()->check(CLI::ExistingFile);
  unpack_cmd->add_option("OUT", unpack_out, "the unpacked file")->required();

  // A non-negative status ends the program with that code. Only a negative status lets a
  // subcommand run.
  if (const int status = ParseToolCli(app, argc, argv); status >= 0) return status;
  if (info_cmd->parsed()) return RunInfo(info);
  if (play_cmd->parsed()) return RunPlay(play);
  if (render_cmd->parsed()) return RunRender(render);
  if (regs_cmd->parsed()) return RunRegs(regs);
  if (ym_cmd->parsed()) return RunYm(ym);
  if (trace_cmd->parsed()) return RunTrace(trace);
  if (pack_cmd->parsed()) return RunPack(pack_in, pack_out);
  if (unpack_cmd->parsed()) return RunUnpack(unpack_in, unpack_out);
  // Only reached when no subcommand's handler was chosen.
  return kExitUsage;
}
