// The replay library as a Windows DLL: its exports are replay_exports.cpp's; this file
// registers the unwind tables and ends the sound when the library is unloaded.
#include <windows.h>

#include "function_table.h"
#include "replay_exports.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    RegisterFunctionTable(self);
  } else if (reason == DLL_PROCESS_DETACH) {
    // At process exit the thread is gone already. On an unload (FreeLibrary, or our own
    // loader after stopVRELMusic) the loader lock may be held, and a thread cannot exit
    // without it: stop the sound without joining the thread.
    if (!reserved) ReplayExportsUnload();
    UnregisterFunctionTable();
  }
  return TRUE;
}
