// On x86-64, C++ exceptions unwind through the image's .pdata table, which Windows
// finds only for images its own loader mapped. When this library has been mapped
// from memory by someone else, it registers its table itself.
#pragma once

#include <windows.h>

void RegisterFunctionTable(HINSTANCE self);
void UnregisterFunctionTable();
