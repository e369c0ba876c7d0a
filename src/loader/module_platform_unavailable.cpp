// Systems other than Windows have no services to map a Windows library with:
// every reservation fails (ERROR_OUTOFMEMORY), so the music binding stays
// idle and silent there. Tests install a working stand-in of their own.
#include <cstdlib>

#include "loader/module_platform.h"

namespace {

thread_local std::uint32_t t_lastError = 0;

void* NoRegion(void*, std::size_t) { return nullptr; }
void* NoCommit(void*, std::size_t) { return nullptr; }
void NoDecommit(void*, std::size_t) {}
void NoRelease(void*) {}
bool NoProtect(void*, std::size_t, std::uint32_t) { return false; }
bool NothingReadable(const void*, std::size_t) { return false; }
void* AllocateRecord(std::size_t size) { return std::malloc(size); }
void FreeRecord(void* record) { std::free(record); }
void* ResizeArray(void* array, std::size_t size) { return std::realloc(array, size); }
void FreeArray(void* array) { std::free(array); }
void SetError(std::uint32_t code) { t_lastError = code; }
std::uint32_t LastError() { return t_lastError; }
std::int32_t RefuseEntryPoint(void*, std::uint16_t, void*, std::uint32_t) { return 0; }
void* NoLibrary(const char*, void*) { return nullptr; }
void* NoSymbol(void*, const char*, void*) { return nullptr; }
void NoClose(void*, void*) {}

const ModulePlatform kUnavailable = {
    .imageMagic = 0,
    .reserveRegion = NoRegion,
    .commit = NoCommit,
    .decommit = NoDecommit,
    .releaseRegion = NoRelease,
    .protect = NoProtect,
    .isReadable = NothingReadable,
    .allocateRecord = AllocateRecord,
    .freeRecord = FreeRecord,
    .resizeArray = ResizeArray,
    .freeArray = FreeArray,
    .setLastError = SetError,
    .lastError = LastError,
    .callEntryPoint = RefuseEntryPoint,
    .openLibrary = NoLibrary,
    .resolveSymbol = NoSymbol,
    .closeLibrary = NoClose,
};

}  // namespace

const ModulePlatform& SystemModulePlatform() { return kUnavailable; }
