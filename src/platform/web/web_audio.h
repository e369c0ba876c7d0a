#pragma once

// The page's sound output pulls blocks of stereo frames from the program
// (WebRenderAudio, exported): the music with the drive sounds mixed in.

// Notes that a piece of music starts with the next block rendered.
void MarkMusicStart();
// Frames of the current piece of music that the listener has heard so far.
double MusicFramesHeard();
