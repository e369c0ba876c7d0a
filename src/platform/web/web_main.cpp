// Program entry for the browser: the page has set itself up; the program runs
// its phases, yielding to the browser whenever it waits.
#include "platform/program.h"

int main() { RunProgram(); }
