/* sndh_to_wav TUNE SUBTUNE SECONDS OUT.wav: a tune to a 16-bit stereo WAV file. */
#include <sndh/sndh.h>
#include <stdio.h>
#include <stdlib.h>

/* Writes the low `bytes` bytes of `value` least significant first, which is the order of the WAV
   header's fields; e.g. 44100 over 4 bytes gives 44 AC 00 00. */
static void Put(FILE* f, uint32_t value, int bytes) {
  for (; bytes > 0; --bytes, value >>= 8) fputc((int)(value & 255), f);
}

int main(int argc, char** argv) {
  static unsigned char data[4 << 20];
  FILE* in = argc == 5 ? fopen(argv[1], "rb") : NULL;
  if (!in) return fprintf(stderr, "usage: sndh_to_wav TUNE SUBTUNE SECONDS OUT.wav\n"), 2;
  size_t size = fread(data, 1, sizeof data, in);
  fclose(in);
  SndhTune* tune = NULL;
  SndhResult result = SndhTuneOpen(data, size, 44100, &tune);
  if (result == kSndhOk) result = SndhTuneStart(tune, atoi(argv[2]));
  if (result != kSndhOk) return fprintf(stderr, "%s: %s\n", argv[1], SndhResultText(result)), 1;

  /* Seconds become frames at 44100 Hz; e.g. 2.5 gives 110250 frames. Each frame is 4 bytes of
     data. */
  uint32_t frames = (uint32_t)(atof(argv[3]) * 44100);
  FILE* out = fopen(argv[4], "wb");
  /* The RIFF size counts the 36 header bytes after this field plus the data bytes. */
  fputs("RIFF", out), Put(out, 36 + frames * 4, 4), fputs("WAVEfmt ", out), Put(out, 16, 4);
  Put(out, 1, 2), Put(out, 2, 2), Put(out, 44100, 4), Put(out, 44100 * 4, 4), Put(out, 4, 2);
  Put(out, 16, 2), fputs("data", out), Put(out, frames * 4, 4);
  for (float frame[2]; frames > 0; --frames) {
    SndhTuneRender(tune, frame, 1);
    /* Each channel is scaled to 16 bits. It is written through uint16_t so that Put emits the
       two's-complement bytes. */
    Put(out, (uint16_t)(int16_t)(frame[0] * 32767), 2),
        Put(out, (uint16_t)(int16_t)(frame[1] * 32767), 2);
  }
  SndhTuneClose(tune);
  return fclose(out) == 0 ? 0 : 1;
}
