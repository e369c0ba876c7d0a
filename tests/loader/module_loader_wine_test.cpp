// Maps the fixture DLLs of this build's machine with the real Windows services
// (run under wine64 here), runs their entry points and calls their exports,
// then drives the music binding over a stand-in replay library. The fixtures
// write notes into fixture_provider.dll, which this program loads itself to
// read them back. Prints one line per check; exit code 0 when all passed.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "crafted_images.h"
#include "loader/module_loader.h"
#include "music/binding.h"

namespace {

// Counts the failed checks over the whole run; main turns it into the final PASS/FAIL line and the
// exit code.
int g_failures = 0;

// Prints every check, passed or not, so the output has one line per check; only failures raise
// g_failures.
void Check(bool ok, const std::string& what) {
  std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
  if (!ok) ++g_failures;
}

// Returns the executable's folder with its trailing separator kept. For "dir\test.exe",
// find_last_of finds the backslash at index 3, and substr(0, 4) gives "dir\". With no separator,
// npos + 1 wraps to 0 and the result is empty.
std::string Folder() {
  char path[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of("\\/") + 1);
}

// Reads fixture_<name>.dll from the executable's folder in 4096-byte chunks. A missing or
// unreadable file gives an empty vector and a FAILED line rather than an abort.
std::vector<std::uint8_t> ReadFixture(const char* name) {
  std::vector<std::uint8_t> bytes;
  const std::string path = Folder() + "fixture_" + name + ".dll";
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::uint8_t buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
      bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
  }
  Check(!bytes.empty(), std::string("fixture ") + name + " read from " + path);
  return bytes;
}

// e_lfanew at 0x3C points at the PE signature, and the optional header starts 24 bytes later
// (4-byte signature plus 20-byte file header). ImageBase is 8 bytes at offset 24 when the magic is
// 0x20B (PE32+), otherwise 4 bytes at offset 28. base starts at zero, so a 4-byte copy leaves the
// upper half clear.
std::uint64_t PreferredBase(const std::vector<std::uint8_t>& image) {
  std::uint32_t lfanew;
  std::memcpy(&lfanew, image.data() + 0x3C, 4);
  std::uint64_t base = 0;
  const std::size_t optional = lfanew + 24;
  std::uint16_t magic;
  std::memcpy(&magic, image.data() + optional, 2);
  std::memcpy(&base, image.data() + optional + (magic == 0x20B ? 24 : 28), magic == 0x20B ? 8 : 4);
  return base;
}

// The notes that the fixtures left with the provider.
struct Provider {
  // main fills the three pointers from the provider's exports and returns early if any is null, so
  // later calls make no null checks.
  HMODULE module = nullptr;
  int (*count)() = nullptr;
  int (*at)(int) = nullptr;
  void (*clear)() = nullptr;

  // count() is asked again on each pass and the entries are read in index order; callers compare
  // the whole sequence, so the order matters.
  std::vector<int> Notes() const {
    std::vector<int> notes;
    for (int i = 0; i < count(); ++i) notes.push_back(at(i));
    return notes;
  }
};

// The last-error code, told only when the load failed.
std::string ErrorText(const InMemoryModule* module) {
  return module != nullptr ? std::string() : " (error " + std::to_string(GetLastError()) + ")";
}

// {1, 2} renders as "{ 1 2 }", and an empty list as "{ }".
std::string Describe(const std::vector<int>& notes) {
  std::string text = "{";
  for (int n : notes) text.append(" ").append(std::to_string(n));
  return text.append(" }");
}

// Uses vector equality, so an extra or missing entry-point call, or a swapped order, fails the
// check.
void CheckNotes(const Provider& provider, const std::vector<int>& expected,
                const std::string& what) {
  const std::vector<int> notes = provider.Notes();
  std::string line = what;
  line.append(": notes ").append(Describe(notes)).append(", expected ").append(Describe(expected));
  Check(notes == expected, line);
}

// A name the loader cannot find gives a null pointer, and every caller tests it before calling.
template <typename Fn>
Fn Export(const InMemoryModule* module, const char* name) {
  return reinterpret_cast<Fn>(FindModuleExport(module, name));
}

// Writes the region's state (MEM_COMMIT, MEM_RESERVE or MEM_FREE) through state and returns its
// protection. If VirtualQuery fails, info stays zeroed and both come back 0.
DWORD ProtectionAt(const void* address, DWORD* state) {
  MEMORY_BASIC_INFORMATION info{};
  VirtualQuery(address, &info, sizeof info);
  *state = info.State;
  return info.Protect;
}

void MapAtPreferredBase(const Provider& provider, const std::vector<std::uint8_t>& full) {
  // Clears the notes so that only this load's entry-point calls are compared.
  provider.clear();
  InMemoryModule* m = LoadModuleFromMemory(full.data());
  Check(m != nullptr, "full fixture maps" + ErrorText(m));
  if (m == nullptr) return;
  // Landing at the preferred base means no relocation was applied; the foreign-base case below
  // covers that path.
  Check(reinterpret_cast<std::uintptr_t>(m->imageBase) == PreferredBase(full),
        "full fixture sits at its preferred base");
  Check(m->attached == 1, "entry point accepted the attach");
  CheckNotes(provider, {101}, "attach seen");
  auto attachCount = Export<int (*)()>(m, "AttachCount");
  auto compute = Export<int (*)(int)>(m, "Compute");
  auto readTable = Export<int (*)(int)>(m, "ReadTable");
  auto value = Export<int (*)()>(m, "value");
  auto zeroedSum = Export<int (*)()>(m, "ZeroedSum");
  Check(attachCount && attachCount() == 1, "AttachCount() is 1");
  Check(compute && compute(5) == 20,
        "Compute(5) = 5 + 5 * 3 through imports by name and by ordinal");
  Check(readTable && readTable(0) == 11 && readTable(1) == 22,
        "ReadTable reads through the pointer table");
  Check(value && value() == 1, "\"value\" finds VALUE, the first of two names equal but for case");
  Check(zeroedSum && zeroedSum() == 0, "the section without raw data starts zero and is writable");
  DWORD state = 0;
  // Compute's address lies in the code section, so after the section protections are applied its
  // page must be committed and execute-read.
  Check(ProtectionAt(reinterpret_cast<void*>(compute), &state) == PAGE_EXECUTE_READ &&
            state == MEM_COMMIT,
        "code pages are PAGE_EXECUTE_READ");
  UnloadModule(m);
  CheckNotes(provider, {101, 100}, "attach and detach seen");
  // MEM_FREE, rather than MEM_RESERVE, shows that the unload released the whole reservation, not
  // just decommitted it.
  ProtectionAt(reinterpret_cast<void*>(PreferredBase(full)), &state);
  Check(state == MEM_FREE, "nothing is left at the image's base after unload");
}

void MapAtForeignBase(const Provider& provider, const std::vector<std::uint8_t>& full) {
  provider.clear();
  // Reserves 64 KB at the preferred base so the loader must choose another address and apply base
  // relocations. The reservation is released at the end whether or not the load worked.
  void* blocker = VirtualAlloc(reinterpret_cast<void*>(PreferredBase(full)), 0x10000, MEM_RESERVE,
                               PAGE_NOACCESS);
  Check(blocker != nullptr, "preferred base taken by another reservation");
  InMemoryModule* m = LoadModuleFromMemory(full.data());
  Check(m != nullptr, "full fixture maps elsewhere" + ErrorText(m));
  if (m != nullptr) {
    Check(m->imageBase != blocker, "full fixture was placed elsewhere");
    auto compute = Export<int (*)(int)>(m, "Compute");
    auto readTable = Export<int (*)(int)>(m, "ReadTable");
    Check(readTable && readTable(0) == 11 && readTable(1) == 22,
          "relocated pointer table reads right");
    // Same formula as before: 7 + 7 * 3 = 28.
    Check(compute && compute(7) == 28, "relocated code calls its imports");
    UnloadModule(m);
    CheckNotes(provider, {101, 100}, "attach and detach seen at the foreign base");
  }
  if (blocker != nullptr) VirtualFree(blocker, 0, MEM_RELEASE);
}

void FailuresAndSmallImages(const Provider& provider, const std::vector<std::uint8_t>& full) {
  provider.clear();
  const std::vector<std::uint8_t> refuse = ReadFixture("refuse");
  // The notes then expect exactly one entry from this fixture, so a detach call after the refused
  // attach would fail the check.
  Check(LoadModuleFromMemory(refuse.data()) == nullptr && GetLastError() == 1114,
        "refused attach fails with ERROR_DLL_INIT_FAILED");
  CheckNotes(provider, {201}, "the refused entry point was called once, with the attach");

  provider.clear();
  const std::vector<std::uint8_t> noEntry = ReadFixture("noentry");
  InMemoryModule* m = LoadModuleFromMemory(noEntry.data());
  // An entry-point RVA of 0 means there is nothing to call, so attached stays 0 and no notes are
  // needed.
  Check(m != nullptr && m->attached == 0, "entry point 0 maps without attach");
  if (m != nullptr) {
    auto answer = Export<int (*)()>(m, "Answer");
    Check(answer && answer() == 42, "entry point 0: exports work");
    UnloadModule(m);
  }

  const std::vector<std::uint8_t> noRelocs = ReadFixture("norelocs");
  m = LoadModuleFromMemory(noRelocs.data());
  Check(m != nullptr, "image without relocations maps at its base");
  if (m != nullptr) {
    auto answer = Export<int (*)()>(m, "Answer");
    Check(answer && answer() == 43, "image without relocations: exports work");
    UnloadModule(m);
  }

  // The other machine's layout is refused before anything is allocated.
  std::vector<std::uint8_t> otherLayout = full;
  std::uint32_t lfanew;
  std::memcpy(&lfanew, full.data() + 0x3C, 4);
  // Writes the other word size's magic into the copy: 0x10B (PE32) in a 64-bit build, 0x20B
  // (PE32+) in a 32-bit one.
  const std::uint16_t otherMagic = sizeof(void*) == 8 ? 0x10B : 0x20B;
  std::memcpy(otherLayout.data() + lfanew + 24, &otherMagic, 2);
  Check(LoadModuleFromMemory(otherLayout.data()) == nullptr && GetLastError() == 193,
        "the other layout fails with ERROR_BAD_EXE_FORMAT");

  // An import from a library that does not exist.
  std::vector<std::uint8_t> missing = full;
  const char* name = "fixture_provider.dll";
  // Index 8 of "fixture_provider.dll" is the 'p', so each occurrence becomes
  // "fixture_Xrovider.dll", an import no search will find.
  for (std::size_t i = 0; i + std::strlen(name) < missing.size(); ++i) {
    if (std::memcmp(missing.data() + i, name, std::strlen(name)) == 0) missing[i + 8] = 'X';
  }
  provider.clear();
  Check(LoadModuleFromMemory(missing.data()) == nullptr && GetLastError() == 126,
        "a missing library fails with ERROR_MOD_NOT_FOUND");
  // Since the notes were cleared just before, an empty list shows that the import failure stopped
  // the load before any entry point ran.
  Check(provider.Notes().empty(), "no entry point ran for the failed load");

  Check(FindModuleExport(nullptr, "x") == nullptr && GetLastError() == 127,
        "lookup without a module: 127");
  Check(UnloadModule(nullptr) == 0, "UnloadModule(NULL) returns 0");
}

// A section in the headers' page without read access would take the headers' access
// with it: refused before anything is mapped. Read-only there, the image loads, and its
// headers stay readable for the lookup and the unload.
void HeaderPageSections() {
  const bool wide = sizeof(void*) == 8;
  // raw is chosen so that HeadersEnd(wide) plus raw comes to 440.
  const std::uint32_t raw = 440 - crafted::HeadersEnd(wide);
  const std::vector<std::uint8_t> noAccess =
      crafted::OneSectionImage(0x400, raw, crafted::kInitializedData, 0x2000, wide);
  Check(LoadModuleFromMemory(noAccess.data()) == nullptr && GetLastError() == 193,
        "a section without read access in the headers' page fails with ERROR_BAD_EXE_FORMAT");
  // The only difference from noAccess is the kRead flag.
  const std::vector<std::uint8_t> readOnly = crafted::OneSectionImage(
      0x400, raw, crafted::kInitializedData | crafted::kRead, 0x2000, wide);
  InMemoryModule* m = LoadModuleFromMemory(readOnly.data());
  Check(m != nullptr, "a read-only section in the headers' page maps" + ErrorText(m));
  if (m == nullptr) return;
  // Looking up an absent name reads export data through the mapped headers, so answering 127
  // instead of faulting shows they stayed readable.
  Check(FindModuleExport(m, "Anything") == nullptr && GetLastError() == 127,
        "its headers stay readable: a lookup answers 127");
  UnloadModule(m);
}

void DriveTheBinding(const Provider& provider) {
  // The notes later expect this buffer's length, 12, and its first byte, 'I', to reach the
  // library.
  const std::uint8_t music[12] = {'I', 'C', 'E', '!', 0, 0, 0, 12, 0, 0, 0, 40};
  const std::vector<std::uint8_t> stub = ReadFixture("replay_stub");
  const std::vector<std::uint8_t> partial = ReadFixture("replay_partial");

  provider.clear();
  // The notes show that each VRELPlay/VRELStop pair brings one attach and one detach. Their second
  // entry follows VRELPlay's third argument: 3 gives 2003, and 7 gives 2007 below.
  UseReplayLibraryImage(stub.data(), stub.size());
  Check(VRELGetVU(0) == 0, "binding: level 0 before any start");
  VRELPlay(music, sizeof music, 3);
  VRELSetVolume(100);
  Check(VRELGetVU(2) == 32, "binding: level export answers through VRELGetVU");
  VRELStop();
  Check(VRELGetVU(2) == 0, "binding: level 0 after the stop");
  CheckNotes(provider, {101, 2003, 12, 'I', 3100, 4000, 100},
             "binding: attach, play, volume, stop, detach");

  provider.clear();
  VRELPlay(music, sizeof music, 7);
  Check(VRELGetVU(1) == 71, "binding: the second piece has its own fresh mapping");
  VRELStop();
  // Without VRELSetVolume this time, the 3100 entry seen in the first run is absent.
  CheckNotes(provider, {101, 2007, 12, 'I', 4000, 100}, "binding: second piece, no volume set");

  // Switching images between pieces: the binding must skip the exports this library lacks and
  // still call the one it has.
  UseReplayLibraryImage(partial.data(), partial.size());
  VRELPlay(music, sizeof music, 1);
  VRELSetVolume(100);
  Check(VRELGetVU(0) == 9, "binding: missing exports skipped, the present one answers");
  VRELStop();
  Check(VRELGetVU(0) == 0, "binding: idle after stopping a partial library");

  // 4096 bytes of one repeated value form no valid image, so the mapping fails and the binding
  // must answer 0 without calling anything.
  const std::vector<std::uint8_t> garbage(4096, 0x5A);
  UseReplayLibraryImage(garbage.data(), garbage.size());
  VRELPlay(music, sizeof music, 1);
  VRELSetVolume(100);
  Check(VRELGetVU(1) == 0, "binding: an image that cannot be mapped leaves it idle");
  VRELStop();
  // Resets the binding to no image before the local vectors it was given go out of scope.
  UseReplayLibraryImage(nullptr, 0);
}

}  // namespace

int main() {
  Provider provider;
  // Without the provider's exports no notes can be read, so main stops with exit code 1 instead of
  // running the checks.
  provider.module = LoadLibraryA("fixture_provider.dll");
  Check(provider.module != nullptr, "fixture_provider.dll loads");
  if (provider.module == nullptr) return 1;
  // GetProcAddress returns FARPROC, which is cast through void* to the typed function pointer.
  provider.count = reinterpret_cast<int (*)()>(
      reinterpret_cast<void*>(GetProcAddress(provider.module, "ProviderNoteCount")));
  provider.at = reinterpret_cast<int (*)(int)>(
      reinterpret_cast<void*>(GetProcAddress(provider.module, "ProviderNoteAt")));
  provider.clear = reinterpret_cast<void (*)()>(
      reinterpret_cast<void*>(GetProcAddress(provider.module, "ProviderClearNotes")));
  if (!provider.count || !provider.at || !provider.clear) {
    Check(false, "provider exports found");
    return 1;
  }

  const std::vector<std::uint8_t> full = ReadFixture("full");
  // Every later step parses full's headers without bounds checks, so an empty fixture ends the run
  // here.
  if (full.empty()) return 1;
  MapAtPreferredBase(provider, full);
  MapAtForeignBase(provider, full);
  FailuresAndSmallImages(provider, full);
  HeaderPageSections();
  DriveTheBinding(provider);

  std::printf("%s: %d failed\n", g_failures == 0 ? "PASS" : "FAIL", g_failures);
  return g_failures == 0 ? 0 : 1;
}
