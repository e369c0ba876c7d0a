#include "launcher/launcher_window.h"

std::vector<RunRect> ScanKeyRuns(Canvas, Colour) { return {}; }
