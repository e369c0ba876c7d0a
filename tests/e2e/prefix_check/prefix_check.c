/* The smallest Windows program of ours: the end-to-end run starts it to learn
   whether a Wine prefix can run programs at all before any case relies on it. */
#include <stdio.h>

int main(void) {
  puts("prefix ready");
  return 0;
}
