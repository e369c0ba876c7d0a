/*
 * On 64-bit Windows, registers this image's exception (unwind) table with the system when the
 * system has no entry for it yet, and deletes that registration on unregister. The table is found
 * through the image's PE headers, and only a table actually added is kept for deletion. 32-bit
 * builds do nothing.
 */
#include "function_table.h"

#if defined(_WIN64)

namespace {
RUNTIME_FUNCTION* registered = nullptr;
}

void RegisterFunctionTable(HINSTANCE self) {
  DWORD64 base = 0;
  if (RtlLookupFunctionEntry(reinterpret_cast<DWORD64>(&RegisterFunctionTable), &base, nullptr))
    return;  // the system already knows this image
  auto* image = reinterpret_cast<BYTE*>(self);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(image);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& dir =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXCEPTION];
  if (!dir.VirtualAddress || !dir.Size) return;
  auto* table = reinterpret_cast<RUNTIME_FUNCTION*>(image + dir.VirtualAddress);
  // The entry count is the directory's size divided by the size of one RUNTIME_FUNCTION.
  if (RtlAddFunctionTable(table, dir.Size / sizeof(RUNTIME_FUNCTION),
                          reinterpret_cast<DWORD64>(image)))
    registered = table;
}

void UnregisterFunctionTable() {
  if (registered) RtlDeleteFunctionTable(registered);
  registered = nullptr;
}

#else

// 32-bit builds unwind with tables the C runtime registers at start-up.
void RegisterFunctionTable(HINSTANCE) {}
void UnregisterFunctionTable() {}

#endif
