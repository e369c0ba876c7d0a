/*
 * Holds the installed service table and falls back to the system's own table whenever none is
 * installed.
 */
#include "loader/module_platform.h"

namespace {
const ModulePlatform* g_platform = nullptr;
}

void UseModulePlatform(const ModulePlatform* platform) { g_platform = platform; }

const ModulePlatform& CurrentModulePlatform() {
  return g_platform != nullptr ? *g_platform : SystemModulePlatform();
}

std::uint32_t ModuleLastError() { return CurrentModulePlatform().lastError(); }
