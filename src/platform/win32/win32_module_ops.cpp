// The in-memory module loader's system services: virtual memory, the process
// heap, the thread's last-error code, the DLL entry point and the default
// library hooks.
#include <windows.h>

#include <cstdlib>

#include "loader/module_services.h"

namespace {

// Each build maps images of its own machine and layout only.
#if defined(_WIN64)
constexpr std::uint16_t kOwnMagic = kPe32PlusMagic;
constexpr std::uint16_t kOwnMachine = IMAGE_FILE_MACHINE_AMD64;
#else
constexpr std::uint16_t kOwnMagic = kPe32Magic;
constexpr std::uint16_t kOwnMachine = IMAGE_FILE_MACHINE_I386;
#endif

// Reserves and commits at once, read-write; VirtualAlloc returns null when the range cannot be
// had, for example when a wanted address is already taken.
void* ReserveRegion(void* address, std::size_t size) {
  return VirtualAlloc(address, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void* Commit(void* address, std::size_t size) {
  return VirtualAlloc(address, size, MEM_COMMIT, PAGE_READWRITE);
}

// Decommitting keeps the reservation, so the same pages can be committed again at the same
// address; releasing needs the region's start, since size 0 with MEM_RELEASE frees the whole
// reservation.
void Decommit(void* address, std::size_t size) { VirtualFree(address, size, MEM_DECOMMIT); }

void ReleaseRegion(void* regionStart) { VirtualFree(regionStart, 0, MEM_RELEASE); }

bool Protect(void* address, std::size_t size, std::uint32_t protection) {
  DWORD old = 0;
  // The previous protection is read only because VirtualProtect needs somewhere to write it.
  return VirtualProtect(address, size, protection, &old) != 0;
}

// What IsBadReadPtr tells, asked of the memory manager instead of by touching
// the bytes: every page of the range committed and neither guarded nor closed.
bool IsReadable(const void* address, std::size_t size) {
  const auto* at = static_cast<const std::uint8_t*>(address);
  const std::uint8_t* end = at + size;
  // Steps region by region: VirtualQuery describes the run of pages from `at` that share one
  // state, so a range inside one committed read-write region costs a single query.
  while (at < end) {
    MEMORY_BASIC_INFORMATION info;
    if (VirtualQuery(at, &info, sizeof info) == 0) return false;
    if (info.State != MEM_COMMIT) return false;
    // Execute-only pages count as unreadable too.
    const DWORD unreadable = PAGE_NOACCESS | PAGE_GUARD | PAGE_EXECUTE;
    if ((info.Protect & unreadable) != 0) return false;
    at = static_cast<const std::uint8_t*>(info.BaseAddress) + info.RegionSize;
  }
  return true;
}

void* AllocateRecord(std::size_t size) { return HeapAlloc(GetProcessHeap(), 0, size); }
void FreeRecord(void* record) { HeapFree(GetProcessHeap(), 0, record); }
// Arrays live on the C heap and records on the process heap, so each must go back through its own
// free function.
void* ResizeArray(void* array, std::size_t size) { return std::realloc(array, size); }
void FreeArray(void* array) { std::free(array); }
void SetError(std::uint32_t code) { SetLastError(code); }
std::uint32_t LastError() { return GetLastError(); }

std::int32_t CallEntryPoint(void* entry, std::uint16_t machine, void* moduleHandle,
                            std::uint32_t reason) {
  // An image built for another machine is never called; 0 is reported as the entry point's
  // failure.
  if (machine != kOwnMachine) return 0;
  using DllEntry = BOOL(WINAPI*)(HINSTANCE, DWORD, LPVOID);
  auto call = reinterpret_cast<DllEntry>(entry);
  return call(static_cast<HINSTANCE>(moduleHandle), reason, nullptr);
}

// The trailing context pointer is not used by the system hooks.
void* OpenLibrary(const char* name, void*) { return reinterpret_cast<void*>(LoadLibraryA(name)); }

void* ResolveSymbol(void* library, const char* symbol, void*) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), symbol));
}

void CloseLibrary(void* library, void*) { FreeLibrary(static_cast<HMODULE>(library)); }

const ModulePlatform kWindows = {
    .imageMagic = kOwnMagic,
    .reserveRegion = ReserveRegion,
    .commit = Commit,
    .decommit = Decommit,
    .releaseRegion = ReleaseRegion,
    .protect = Protect,
    .isReadable = IsReadable,
    .allocateRecord = AllocateRecord,
    .freeRecord = FreeRecord,
    .resizeArray = ResizeArray,
    .freeArray = FreeArray,
    .setLastError = SetError,
    .lastError = LastError,
    .callEntryPoint = CallEntryPoint,
    .openLibrary = OpenLibrary,
    .resolveSymbol = ResolveSymbol,
    .closeLibrary = CloseLibrary,
};

}  // namespace

// The table is static, so the reference stays valid for the whole run.
const ModulePlatform& SystemModulePlatform() { return kWindows; }
