#include "loader_fixtures.h"

#include <cstring>

namespace fixtures {
namespace {

char g_provider;
char g_addStandIn;
char g_mulStandIn;

// ProviderNote as x86-64 fixture code calls it through its import table.
__attribute__((ms_abi)) void HostNote(int value) { Notes().push_back(value); }

}  // namespace

std::vector<int>& Notes() {
  static std::vector<int> notes;
  return notes;
}

void* ProviderHandle() { return &g_provider; }

void* OpenHook(const char* name, void* userData) {
  auto* log = static_cast<HookLog*>(userData);
  log->opened.push_back(name);
  if (log->refuseOpen || std::strcmp(name, "fixture_provider.dll") != 0) return nullptr;
  ++log->openCount;
  return &g_provider;
}

void* ResolveHook(void* library, const char* symbol, void* userData) {
  auto* log = static_cast<HookLog*>(userData);
  void* result = nullptr;
  if (IsOrdinalSymbol(symbol)) {
    const unsigned ordinal = SymbolOrdinal(symbol);
    log->resolvedOrdinals.push_back(ordinal);
    if (ordinal == 7 && log->refuseOrdinal != 7) result = &g_mulStandIn;
  } else {
    log->resolvedNames.push_back(symbol);
    if (std::strcmp(symbol, "ProviderNote") == 0) result = reinterpret_cast<void*>(&HostNote);
    if (std::strcmp(symbol, "ProviderAdd") == 0) result = &g_addStandIn;
  }
  if (library != &g_provider) result = nullptr;
  log->results.push_back(reinterpret_cast<std::uintptr_t>(result));
  return result;
}

void CloseHook(void* library, void* userData) {
  auto* log = static_cast<HookLog*>(userData);
  log->closed.push_back(library);
  if (library == &g_provider) --log->openCount;
}

}  // namespace fixtures
