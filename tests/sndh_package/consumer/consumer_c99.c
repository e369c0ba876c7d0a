/* consumer_c99 TONE.sndh: the library from C99 as an integrator uses it. Prints one
 * line per check and exits with the number that failed. The tone tune's sub-tune 1 is a
 * square wave of YM clock / 16 / 142 Hz, without TIME or FRMS tags. */
#include <sndh/sndh.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int failures = 0;
static void Check(int ok, const char* what) {
  printf("%s: %s\n", ok ? "ok" : "FAILED", what);
  if (!ok) ++failures;
}

static unsigned char data[1 << 20];
static int16_t samples[2 * 22050];

int main(int argc, char** argv) {
  FILE* in = argc == 2 ? fopen(argv[1], "rb") : NULL;
  if (!in) return fprintf(stderr, "usage: consumer_c99 TONE.sndh\n"), 2;
  size_t size = fread(data, 1, sizeof data, in);
  fclose(in);

  Check(SndhVersion() >> 16 == SNDH_VERSION_MAJOR, "the library's major version is the header's");
  SndhTune* tune = NULL;
  Check(SndhTuneOpen(data, size, 22050, &tune) == kSndhOk && tune, "the tone tune opens");
  if (!tune) return 1;
  Check(strcmp(SndhTuneTag(tune, "title"), "Tone") == 0, "its title is Tone");
  Check(SndhTuneSubtunes(tune) == 3, "it has three sub-tunes");
  Check(SndhTuneLengthMs(tune, 1) == 0, "it has no length of its own");
  Check(SndhTuneStart(tune, 4) == kSndhBadArgument, "sub-tune 4 is refused");
  Check(SndhTuneStart(tune, 1) == kSndhOk, "sub-tune 1 starts");

  /* Half a second of 16-bit mono: the square wave's rises per second are its pitch
   * (counted with hysteresis, from the first rise to the last, so that the ringing of
   * its edges does not count). */
  Check(SndhTuneRenderSamples(tune, samples, 11025, 1, kSndhInt16) == kSndhOk,
        "renders 16-bit mono");
  int rises = 0, first = 0, last = 0, low = 0;
  for (int i = 0; i < 11025; ++i) {
    if (samples[i] < -1000) low = 1;
    if (low && samples[i] > 1000) {
      low = 0;
      if (rises++ == 0) first = i;
      last = i;
    }
  }
  uint32_t ym_hz = 0;
  SndhTuneClocks(tune, NULL, &ym_hz);
  double heard = rises > 1 ? (rises - 1) * 22050.0 / (last - first) : 0;
  double expected = ym_hz / 16.0 / 142;
  printf("pitch %.1f Hz, expected %.1f Hz\n", heard, expected);
  Check(heard > expected - 2 && heard < expected + 2, "the pitch is the tone's");

  Check(SndhTuneSeek(tune, 10000) == kSndhOk && SndhTuneTell(tune) == 10000,
        "a seek to 10 s tells 10 s");
  Check(SndhTuneSeek(tune, 2500) == kSndhOk && SndhTuneTell(tune) == 2500,
        "a seek back to 2.5 s tells 2.5 s");

  SndhTuneSetFallbackLength(tune, 3000);
  SndhTuneSetLoops(tune, 1, 0);
  SndhResult result = kSndhOk;
  for (int i = 0; i < 10 && result == kSndhOk; ++i)
    result = SndhTuneRenderSamples(tune, samples, 11025, 2, kSndhInt16);
  Check(result == kSndhEnded && SndhTuneTell(tune) == 3000, "ends at the 3 s asked for");
  SndhTuneClose(tune);

  tune = (SndhTune*)data;
  Check(SndhTuneOpen("not a tune, only some words", 27, 22050, &tune) == kSndhNotSndh && !tune,
        "words are not a tune");
  Check(strcmp(SndhResultText(kSndhNotSndh), "not an SNDH file") == 0, "and say so");
  printf("%d failed\n", failures);
  return failures;
}
