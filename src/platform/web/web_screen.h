#pragma once

// Counts the demo's frames for the page's test hook: every key query comes here
// (the frame loop asks for Escape after each flip; the opening never does).
void NoteKeyQuery(int virtualKey);
