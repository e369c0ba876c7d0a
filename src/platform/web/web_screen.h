#pragma once

// The page's test hook numbers the demo's frames from the start of its music:
// the music binding starts the count when it starts a piece and ends it when it
// stops one (the launcher's, before the opening's frames).
void RestartFrameCount();
void StopFrameCount();
