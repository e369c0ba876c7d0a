#pragma once

// The browser gives the program one thread. Work that a thread of its own does
// elsewhere (the launcher's level meters) runs here as a task, once per animation
// frame while the launcher waits for events.

// Sets the task and what it works on (null: none).
void SetBetweenFramesTask(void (*task)(const void* context), const void* context);
void RunBetweenFramesTask();
