#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "loader/module_platform.h"

// A Linux stand-in for the loader's Windows services, on mmap and mprotect.
// It records every call, keeps the state of every page it handed out, counts
// what is still reserved or allocated, and can be told to fail a service.
// Entry points of x86-64 images run for real (they are plain code with the
// Microsoft calling convention); those of other machines are only recorded
// and answer with `simulatedEntryResult`.
namespace standin {

enum class Op {
  ReserveRegion,
  Commit,
  Decommit,
  ReleaseRegion,
  Protect,
  IsReadable,
  AllocateRecord,
  FreeRecord,
  ResizeArray,
  FreeArray,
  CallEntryPoint,
};

struct Call {
  Op op;
  std::uintptr_t address;  // for ReserveRegion: the address asked for (0: anywhere)
  std::size_t size;
  std::uint32_t value;    // protection, or the entry point's reason
  std::uintptr_t result;  // what the service returned
};

struct Settings {
  std::uint16_t imageMagic = 0;      // the layout the platform maps; 0 for both
  bool refusePreferredBase = false;  // reservations at a given address fail
  bool refuseAnyBase = false;        // reservations anywhere fail
  bool failRecord = false;
  bool failArrayGrowth = false;
  std::int32_t simulatedEntryResult = 1;
  // Off: x86-64 entry points are only recorded too, so the image stays as
  // the loader left it.
  bool runEntryPoints = true;
};

// Installs a fresh stand-in with these settings as the loader's platform.
void Install(const Settings& settings = {});
// Puts the system's platform back.
void Uninstall();
Settings& CurrentSettings();

const std::vector<Call>& Calls();
std::vector<Call> CallsOf(Op op);
void ClearCalls();

int LiveRegions();
int LiveRecords();
int LiveArrays();

// The protection the stand-in holds for the page at `address` (0 when it is
// decommitted or not in any region).
std::uint32_t PageProtection(const void* address);

constexpr std::size_t kPageSize = 4096;

}  // namespace standin
