/*
 * Library hooks for the loader tests. OpenHook hands out the addresses of file-scope chars as
 * handles for the two known libraries, ResolveHook answers a few symbols for them, and CloseHook
 * balances the count. All three log into the HookLog passed as user data, so a test can check what
 * was opened, resolved and closed. An openCount back at 0 shows that every handle given out was
 * closed. The kernel32 VirtualProtect answer goes to CurrentModulePlatform(), so the recording
 * platform must be installed first.
 */
#include "loader_fixtures.h"

#include <strings.h>

#include <cstring>

#include "recording_platform.h"

namespace fixtures {
namespace {

// Only their addresses matter: they serve as distinct handles and as resolved addresses for the
// tests to compare, and their bytes are never read here.
char g_provider;
char g_kernel32;
char g_addStandIn;
char g_mulStandIn;

// ProviderNote as x86-64 fixture code calls it through its import table.
__attribute__((ms_abi)) void HostNote(int value) { Notes().push_back(value); }

// kernel32's VirtualProtect as x86-64 fixture code calls it: the stand-in's page
// protection service, which records the call. Like Windows', it wants the old
// protection's address.
__attribute__((ms_abi)) int HostVirtualProtect(void* address, std::size_t size,
                                               std::uint32_t protection, std::uint32_t* old) {
  // With nowhere to store the old protection, the call fails with 0 before anything is changed.
  if (old == nullptr) return 0;
  *old = standin::PageProtection(address);
  return CurrentModulePlatform().protect(address, size, protection) ? 1 : 0;
}

}  // namespace

std::vector<int>& Notes() {
  static std::vector<int> notes;
  return notes;
}

void* ProviderHandle() { return &g_provider; }

void* OpenHook(const char* name, void* userData) {
  auto* log = static_cast<HookLog*>(userData);
  log->opened.push_back(name);
  if (log->refuseOpen) return nullptr;
  void* library = nullptr;
  if (std::strcmp(name, "fixture_provider.dll") == 0) library = &g_provider;
  if (strcasecmp(name, "kernel32.dll") == 0) library = &g_kernel32;
  // Counted only when a handle is given, so a refused open owes no close.
  if (library != nullptr) ++log->openCount;
  return library;
}

void* ResolveHook(void* library, const char* symbol, void* userData) {
  auto* log = static_cast<HookLog*>(userData);
  void* result = nullptr;
  if (IsOrdinalSymbol(symbol)) {
    const unsigned ordinal = SymbolOrdinal(symbol);
    log->resolvedOrdinals.push_back(ordinal);
    // Setting refuseOrdinal to 7 makes this the one import that cannot be resolved.
    if (ordinal == 7 && log->refuseOrdinal != 7) result = &g_mulStandIn;
  } else {
    log->resolvedNames.push_back(symbol);
    if (std::strcmp(symbol, "ProviderNote") == 0) result = reinterpret_cast<void*>(&HostNote);
    if (std::strcmp(symbol, "ProviderAdd") == 0) result = &g_addStandIn;
  }
  // The provider filter runs before the kernel32 case. So ResolveHook(&g_kernel32, "ProviderAdd")
  // first finds &g_addStandIn, then drops it to null, and VirtualProtect is the only name kernel32
  // answers.
  if (library != &g_provider) result = nullptr;
  if (library == &g_kernel32 && !IsOrdinalSymbol(symbol) &&
      std::strcmp(symbol, "VirtualProtect") == 0)
    result = reinterpret_cast<void*>(&HostVirtualProtect);
  // Null results are logged too, in call order, which the import test matches slot by slot against
  // the address table.
  log->results.push_back(reinterpret_cast<std::uintptr_t>(result));
  return result;
}

void CloseHook(void* library, void* userData) {
  auto* log = static_cast<HookLog*>(userData);
  log->closed.push_back(library);
  if (library == &g_provider || library == &g_kernel32) --log->openCount;
}

}  // namespace fixtures
