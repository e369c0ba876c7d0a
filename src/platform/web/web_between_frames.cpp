#include "platform/web/web_between_frames.h"

namespace {
// The page's one thread runs the task between its frames; the platform layer
// holds it because the wait that runs it (web_system.cpp) knows nothing of the launcher.
struct BetweenFramesTask {
  void (*run)(const void*) = nullptr;
  const void* context = nullptr;
};
BetweenFramesTask g_task;
}  // namespace

void SetBetweenFramesTask(void (*task)(const void* context), const void* context) {
  g_task = {task, context};
}

void RunBetweenFramesTask() {
  if (g_task.run != nullptr) g_task.run(g_task.context);
}
