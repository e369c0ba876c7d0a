#pragma once
#include <cstdint>

#include "loader/module_services.h"

// Which table of system services the loader uses: the build's own
// (SystemModulePlatform) unless a test installs a stand-in.

// The table the loader uses from now on; null goes back to the system's.
void UseModulePlatform(const ModulePlatform* platform);
const ModulePlatform& CurrentModulePlatform();

// The calling thread's last-error code, as the loader left it.
std::uint32_t ModuleLastError();
