#include "platform/web/web_between_frames.h"

namespace {
void (*g_task)() = nullptr;
}  // namespace

void SetBetweenFramesTask(void (*task)()) { g_task = task; }

void RunBetweenFramesTask() {
  if (g_task != nullptr) g_task();
}
