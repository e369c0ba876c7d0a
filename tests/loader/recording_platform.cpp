/*
 * Stands in for the loader's memory, allocation, error and entry-point services on Linux, built on
 * mmap, mprotect and malloc. Each memory, allocation and entry-point service updates shared
 * file-scope state and appends a Call to g_calls. That state is a map of reserved regions holding
 * a Windows protection value per page, plus sets of live record and array pointers. Commit,
 * Decommit, Protect, IsReadable and PageProtection all turn an address range into page indices
 * through Locate. Install copies the settings, clears the log and the last error, and hands
 * g_platform to UseModulePlatform; tests then read Calls, CallsOf and the Live counts.
 */
#include "recording_platform.h"

#include <sys/mman.h>

#include <cstdlib>
#include <map>
#include <set>

namespace standin {
namespace {

// size is the mapped length rounded up to whole pages, and pages has one entry per page of it, so
// indices from Locate address it directly.
struct Region {
  std::size_t size;
  std::vector<std::uint32_t> pages;  // Windows protection per page; 0 = decommitted
};

Settings g_settings;
std::vector<Call> g_calls;
// Keyed by region start and ordered, so Locate can find the region holding an address with
// upper_bound.
std::map<std::uintptr_t, Region> g_regions;
// Pointers handed out and not yet freed; LiveRecords and LiveArrays report their counts.
std::set<void*> g_records;
std::set<void*> g_arrays;
// Each thread keeps its own value; Install resets only the calling thread's copy.
thread_local std::uint32_t t_lastError = 0;

// Rounds up: 1 to 4096 bytes give 1 page, 4097 give 2, and 0 gives 0.
std::size_t PagesFor(std::size_t size) { return (size + kPageSize - 1) / kPageSize; }

void Record(Op op, const void* address, std::size_t size, std::uint32_t value,
            std::uintptr_t result) {
  g_calls.push_back(Call{op, reinterpret_cast<std::uintptr_t>(address), size, value, result});
}

// The region and the page range [first, last) that a range covers, or null
// when the range does not lie inside one region.
Region* Locate(const void* address, std::size_t size, std::size_t* first, std::size_t* last) {
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  // upper_bound yields the first region starting after the address, so the one before it is the
  // only candidate that can contain it.
  auto it = g_regions.upper_bound(at);
  if (it == g_regions.begin()) return nullptr;
  --it;
  const std::uintptr_t start = it->first;
  // Both checks are written as subtractions so that nothing overflows. Example: a region at
  // 0x10000 of size 0x3000, with address 0x11800 and size 0x1000, gives offset 0x1800, first 1 and
  // last PagesFor(0x2800) = 3, which is pages 1 and 2.
  if (at - start > it->second.size || size > it->second.size - (at - start)) return nullptr;
  *first = (at - start) / kPageSize;
  *last = size == 0 ? *first : PagesFor(at - start + size);
  return &it->second;
}

int PosixProtection(std::uint32_t protection) {
  // Bits above the low byte are ignored. Write-copy counts as read-write because every mapping is
  // private, and 0 or any unknown value maps to PROT_NONE.
  switch (protection & 0xFF) {
    case kPageReadOnly: return PROT_READ;
    case kPageReadWrite:
    case kPageWriteCopy: return PROT_READ | PROT_WRITE;
    case kPageExecute: return PROT_EXEC;
    case kPageExecuteRead: return PROT_READ | PROT_EXEC;
    case kPageExecuteReadWrite:
    case kPageExecuteWriteCopy: return PROT_READ | PROT_WRITE | PROT_EXEC;
    default: return PROT_NONE;
  }
}

void* ReserveRegion(void* address, std::size_t size) {
  void* result = nullptr;
  const bool refused =
      address != nullptr ? g_settings.refusePreferredBase : g_settings.refuseAnyBase;
  if (!refused && size != 0) {
    // Every page starts as read-write, both in the mapping and in the page table.
    const std::size_t length = PagesFor(size) * kPageSize;
    // Regions chosen by the stand-in lie below 4 GB, where PE32 images fit.
    const int flags =
        MAP_PRIVATE | MAP_ANONYMOUS | (address != nullptr ? MAP_FIXED_NOREPLACE : MAP_32BIT);
    void* mapped = mmap(address, length, PROT_READ | PROT_WRITE, flags, -1, 0);
    // Maps that land somewhere other than the requested address are undone, so a preferred base is
    // either honoured exactly or the reservation fails.
    if (mapped != MAP_FAILED && address != nullptr && mapped != address) {
      munmap(mapped, length);
      mapped = MAP_FAILED;
    }
    if (mapped != MAP_FAILED) {
      result = mapped;
      g_regions[reinterpret_cast<std::uintptr_t>(mapped)] =
          Region{length, std::vector<std::uint32_t>(length / kPageSize, kPageReadWrite)};
    }
  }
  Record(Op::ReserveRegion, address, size, 0, reinterpret_cast<std::uintptr_t>(result));
  return result;
}

void* Commit(void* address, std::size_t size) {
  std::size_t first = 0;
  std::size_t last = 0;
  void* result = nullptr;
  if (Region* region = Locate(address, size, &first, &last)) {
    // Rounds the address down to its page. Page p of the range then lies (p - first) pages past
    // this point, and this rounded start is what Commit returns.
    auto* pageStart = reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(address) &
                                                      ~(kPageSize - 1));
    for (std::size_t p = first; p < last; ++p) {
      // Only decommitted pages are made read-write again; pages that are already committed keep
      // whatever protection they hold.
      if (region->pages[p] == 0) {
        mprotect(pageStart + (p - first) * kPageSize, kPageSize, PROT_READ | PROT_WRITE);
        region->pages[p] = kPageReadWrite;
      }
    }
    result = pageStart;
  }
  Record(Op::Commit, address, size, 0, reinterpret_cast<std::uintptr_t>(result));
  return result;
}

void Decommit(void* address, std::size_t size) {
  std::size_t first = 0;
  std::size_t last = 0;
  if (Region* region = Locate(address, size, &first, &last)) {
    auto* pageStart = reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(address) &
                                                      ~(kPageSize - 1));
    const std::size_t length = (last - first) * kPageSize;
    // Dropping the contents of a private anonymous mapping means a later Commit sees zero-filled
    // pages. PROT_NONE then makes any access fault while the range stays reserved.
    madvise(pageStart, length, MADV_DONTNEED);
    mprotect(pageStart, length, PROT_NONE);
    for (std::size_t p = first; p < last; ++p) region->pages[p] = 0;
  }
  Record(Op::Decommit, address, size, 0, 0);
}

void ReleaseRegion(void* regionStart) {
  // Only an exact region start releases anything; any other address is logged with result 0 and
  // nothing is unmapped.
  auto it = g_regions.find(reinterpret_cast<std::uintptr_t>(regionStart));
  std::uintptr_t released = 0;
  if (it != g_regions.end()) {
    munmap(regionStart, it->second.size);
    g_regions.erase(it);
    released = 1;
  }
  Record(Op::ReleaseRegion, regionStart, 0, 0, released);
}

bool Protect(void* address, std::size_t size, std::uint32_t protection) {
  std::size_t first = 0;
  std::size_t last = 0;
  bool done = false;
  Region* region = Locate(address, size, &first, &last);
  // A zero-size range fails even inside a region.
  if (region != nullptr && size != 0) {
    auto* pageStart = reinterpret_cast<std::uint8_t*>(reinterpret_cast<std::uintptr_t>(address) &
                                                      ~(kPageSize - 1));
    done = mprotect(pageStart, (last - first) * kPageSize, PosixProtection(protection)) == 0;
    if (done) {
      // The page table keeps the full protection value, upper bits included, and is updated only
      // when mprotect succeeded.
      for (std::size_t p = first; p < last; ++p) region->pages[p] = protection;
    }
  }
  Record(Op::Protect, address, size, protection, done ? 1 : 0);
  return done;
}

bool IsReadable(const void* address, std::size_t size) {
  std::size_t first = 0;
  std::size_t last = 0;
  bool readable = false;
  if (Region* region = Locate(address, size, &first, &last)) {
    readable = true;
    // Every page in the range must map to PROT_READ, so execute-only or decommitted pages make the
    // range unreadable. A zero-size range inside a region counts as readable.
    for (std::size_t p = first; p < last; ++p) {
      if ((PosixProtection(region->pages[p]) & PROT_READ) == 0) readable = false;
    }
  }
  Record(Op::IsReadable, address, size, 0, readable ? 1 : 0);
  return readable;
}

void* AllocateRecord(std::size_t size) {
  // With failRecord set, the call is still logged, with result 0.
  void* record = g_settings.failRecord ? nullptr : std::malloc(size);
  if (record != nullptr) g_records.insert(record);
  Record(Op::AllocateRecord, nullptr, size, 0, reinterpret_cast<std::uintptr_t>(record));
  return record;
}

// The call is recorded before the memory goes back: a pointer's value may not be
// used once it has been freed.
void FreeRecord(void* record) {
  g_records.erase(record);
  Record(Op::FreeRecord, record, 0, 0, 0);
  std::free(record);
}

void* ResizeArray(void* array, std::size_t size) {
  void* grown = nullptr;
  if (!g_settings.failArrayGrowth) {
    grown = std::realloc(array, size);
    // When realloc fails, the old pointer stays valid and stays counted. failArrayGrowth also
    // fails a first allocation made from a null array.
    if (grown != nullptr) {
      g_arrays.erase(array);
      g_arrays.insert(grown);
    }
  }
  Record(Op::ResizeArray, array, size, 0, reinterpret_cast<std::uintptr_t>(grown));
  return grown;
}

void FreeArray(void* array) {
  g_arrays.erase(array);
  Record(Op::FreeArray, array, 0, 0, 0);
  std::free(array);
}

void SetError(std::uint32_t code) { t_lastError = code; }
std::uint32_t LastError() { return t_lastError; }

constexpr std::uint16_t kMachineAmd64 = 0x8664;

std::int32_t CallEntryPoint(void* entry, std::uint16_t machine, void* moduleHandle,
                            std::uint32_t reason) {
  std::int32_t result = g_settings.simulatedEntryResult;
  // The size field carries the machine and the value field carries the reason.
  Record(Op::CallEntryPoint, entry, machine, reason, 0);
  // Other machines, or runEntryPoints off, leave simulatedEntryResult as the answer without
  // running anything.
  if (machine == kMachineAmd64 && g_settings.runEntryPoints) {
    using DllEntry = std::int32_t(__attribute__((ms_abi))*)(void*, std::uint32_t, void*);
    // ms_abi makes the host compiler use the Microsoft x64 convention; the third argument, the
    // reserved pointer, is always null.
    result = reinterpret_cast<DllEntry>(entry)(moduleHandle, reason, nullptr);
  }
  g_calls.back().result = static_cast<std::uintptr_t>(result);
  return result;
}

// The stand-in's library hooks know no libraries; tests pass their own.
void* NoLibrary(const char*, void*) { return nullptr; }
void* NoSymbol(void*, const char*, void*) { return nullptr; }
void NoClose(void*, void*) {}

// imageMagic is left at 0 here and filled from the settings by Install.
ModulePlatform g_platform = {
    .imageMagic = 0,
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
    .openLibrary = NoLibrary,
    .resolveSymbol = NoSymbol,
    .closeLibrary = NoClose,
};

}  // namespace

void Install(const Settings& settings) {
  // Only the settings, the call log and this thread's last error are reset; regions, records and
  // arrays from earlier runs stay in the Live counts.
  g_settings = settings;
  g_calls.clear();
  t_lastError = 0;
  g_platform.imageMagic = settings.imageMagic;
  UseModulePlatform(&g_platform);
}

void Uninstall() { UseModulePlatform(nullptr); }

Settings& CurrentSettings() { return g_settings; }

const std::vector<Call>& Calls() { return g_calls; }

std::vector<Call> CallsOf(Op op) {
  std::vector<Call> found;
  for (const Call& c : g_calls) {
    if (c.op == op) found.push_back(c);
  }
  return found;
}

void ClearCalls() { g_calls.clear(); }

int LiveRegions() { return static_cast<int>(g_regions.size()); }
int LiveRecords() { return static_cast<int>(g_records.size()); }
int LiveArrays() { return static_cast<int>(g_arrays.size()); }

std::uint32_t PageProtection(const void* address) {
  std::size_t first = 0;
  std::size_t last = 0;
  // Size 1 makes an address at the region's very end fall outside it. Decommitted pages store 0,
  // so both cases return 0.
  Region* region = Locate(address, 1, &first, &last);
  return region != nullptr ? region->pages[first] : 0;
}

}  // namespace standin
