#pragma once

// The page's test hook numbers the demo's frames from the start of a piece of
// music: the music binding restarts the count when it starts one.
void RestartFrameCount();
