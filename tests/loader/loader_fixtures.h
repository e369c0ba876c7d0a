#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "loader/module_platform.h"
#include "pe_file.h"

// The fixture DLLs built beside the tests, and library hooks that stand in for
// their imported libraries: fixture_provider.dll, and kernel32.dll for VirtualProtect
// alone (the stand-in platform's page protection, so the stand-in must be installed).
namespace fixtures {

inline std::string Path(const std::string& machine, const std::string& name) {
  return std::string(MUSIC_FIXTURE_DIR) + "/" + machine + "/fixture_" + name + ".dll";
}

inline pefile::Image Read(const std::string& machine, const std::string& name) {
  return pefile::Read(Path(machine, name));
}

// Calls code of an x86-64 fixture, which uses the Microsoft convention.
template <typename R, typename... Args>
R CallX64(void* function, Args... args) {
  using Fn = R(__attribute__((ms_abi))*)(Args...);
  return reinterpret_cast<Fn>(function)(args...);
}

// What the fixtures' entry points and exports tell the provider, in order.
std::vector<int>& Notes();

struct HookLog {
  std::vector<std::string> opened;
  std::vector<std::string> resolvedNames;
  std::vector<unsigned> resolvedOrdinals;
  std::vector<std::uintptr_t> results;  // what each resolve call returned
  std::vector<void*> closed;
  int openCount = 0;
  bool refuseOpen = false;
  int refuseOrdinal = -1;
};

void* OpenHook(const char* name, void* userData);
void* ResolveHook(void* library, const char* symbol, void* userData);
void CloseHook(void* library, void* userData);

// The handle OpenHook gives for fixture_provider.dll.
void* ProviderHandle();

}  // namespace fixtures
