// m68k-step [-v|-vv] [--cycles PERCENT] FILE...: runs 68000 single-step test files
// (gzipped JSON arrays of cases) through the interpreter and compares registers, SR,
// PC and memory; cycle counts are reported separately. Exit status 0 when every case
// matched on state (and, with --cycles, at least PERCENT of them on cycle count).
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli.h"
#include "json.h"
#include "m68k.h"

using sndh::M68k;
using sndh::M68K_S;
using sndh::M68kBus;
using sndh::M68kGetUsp;
using sndh::M68kInit;
using sndh::M68kStep;

namespace {

// 16 MB of memory, restored to zero after each case through the list of touched bytes.
struct SparseMemory {
  // One 16 MB block for the whole 24-bit address space; set masks addresses to 24 bits and logs
  // them so clear resets just those bytes rather than all 16 MB.
  std::vector<uint8_t> bytes = std::vector<uint8_t>(1u << 24, 0);
  std::vector<uint32_t> touched;

  void set(uint32_t a, uint8_t v) {
    a &= 0xFFFFFF;
    // An address written twice is logged twice, which clear handles by zeroing it twice.
    touched.push_back(a);
    bytes[a] = v;
  }
  void clear() {
    for (uint32_t a : touched) bytes[a] = 0;
    touched.clear();
  }
};

uint8_t BusRead8(void* user, uint32_t a) { return static_cast<SparseMemory*>(user)->bytes[a]; }
uint16_t BusRead16(void* user, uint32_t a) {
  auto* m = static_cast<SparseMemory*>(user);
  // Big-endian: the byte at a is the high half, and the second address wraps from 0xFFFFFF to 0.
  return uint16_t(m->bytes[a] << 8 | m->bytes[(a + 1) & 0xFFFFFF]);
}
void BusWrite8(void* user, uint32_t a, uint8_t v) { static_cast<SparseMemory*>(user)->set(a, v); }
void BusWrite16(void* user, uint32_t a, uint16_t v) {
  auto* m = static_cast<SparseMemory*>(user);
  m->set(a, uint8_t(v >> 8));
  m->set(a + 1, uint8_t(v));
}

// gzread also passes uncompressed files through, so plain .json files load too; it returns 0 at
// the end and a negative count on an error, so n == 0 means the whole file was read.
bool ReadGzip(const char* path, std::string& out) {
  gzFile f = gzopen(path, "rb");
  if (!f) return false;
  char buffer[1 << 16];
  int n;
  while ((n = gzread(f, buffer, sizeof buffer)) > 0) out.append(buffer, size_t(n));
  bool ok = n == 0;
  gzclose(f);
  return ok;
}

uint32_t Number(const JsonValue& state, const char* key, bool& ok) {
  const JsonValue* v = state.find(key);
  if (!v || v->kind != JsonValue::Kind::Number) {
    ok = false;
    return 0;
  }
  // Going through int64_t turns negative doubles into their 32-bit two's-complement pattern: -1
  // becomes 0xFFFFFFFF.
  return uint32_t(int64_t(v->number));
}

const char* const kDataNames[8] = {"d0", "d1", "d2", "d3", "d4", "d5", "d6", "d7"};
const char* const kAddressNames[7] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6"};

// Sets up the processor and memory from a state; false on a malformed state.
bool LoadState(const JsonValue& state, M68k& cpu, SparseMemory& memory) {
  // Any missing or non-number field clears ok, but loading carries on, so every present field is
  // still set before false is returned.
  bool ok = true;
  for (int i = 0; i < 8; ++i) cpu.d[i] = Number(state, kDataNames[i], ok);
  for (int i = 0; i < 7; ++i) cpu.a[i] = Number(state, kAddressNames[i], ok);
  uint32_t usp = Number(state, "usp", ok), ssp = Number(state, "ssp", ok);
  cpu.sr = uint16_t(Number(state, "sr", ok));
  bool super = cpu.sr & M68K_S;
  // A7 is the active stack pointer: with S set in SR it holds ssp, otherwise usp; both are also
  // kept in their own fields.
  cpu.a[7] = super ? ssp : usp;
  cpu.usp = usp;
  cpu.ssp = ssp;
  // The files' PC is the address of the next prefetch, two words past the opcode.
  cpu.pc = Number(state, "pc", ok) - 4;
  const JsonValue* ram = state.find("ram");
  if (!ram || ram->kind != JsonValue::Kind::Array) return false;
  for (const JsonValue& pair : ram->items) {
    if (pair.items.size() != 2) return false;
    memory.set(uint32_t(pair.items[0].number), uint8_t(pair.items[1].number));
  }
  // The two prefetch words are written after ram, big-endian at pc and pc + 2, so they win where
  // both name the same bytes.
  const JsonValue* prefetch = state.find("prefetch");
  if (prefetch && prefetch->items.size() == 2) {
    for (int i = 0; i < 2; ++i) {
      uint32_t word = uint32_t(prefetch->items[size_t(i)].number);
      memory.set(cpu.pc + uint32_t(2 * i), uint8_t(word >> 8));
      memory.set(cpu.pc + uint32_t(2 * i) + 1, uint8_t(word));
    }
  }
  return ok;
}

struct Mismatch {
  std::string text;
  void Add(const char* what, uint32_t got, uint32_t want) {
    char line[96];
    std::snprintf(line, sizeof line, " %s=%08x(want %08x)", what, got, want);
    text += line;
  }
};

// Compares the processor and memory with the expected state.
void Compare(const JsonValue& state, const M68k& cpu, const SparseMemory& memory, Mismatch& m) {
  bool ok = true;
  for (int i = 0; i < 8; ++i) {
    uint32_t want = Number(state, kDataNames[i], ok);
    if (cpu.d[i] != want) m.Add(kDataNames[i], cpu.d[i], want);
  }
  for (int i = 0; i < 7; ++i) {
    uint32_t want = Number(state, kAddressNames[i], ok);
    if (cpu.a[i] != want) m.Add(kAddressNames[i], cpu.a[i], want);
  }
  // a7 is not compared directly; the user and supervisor stack pointers are read through
  // M68kGetUsp and M68kGetSsp and compared instead.
  uint32_t usp = M68kGetUsp(cpu), ssp = M68kGetSsp(cpu);
  if (usp != Number(state, "usp", ok)) m.Add("usp", usp, Number(state, "usp", ok));
  if (ssp != Number(state, "ssp", ok)) m.Add("ssp", ssp, Number(state, "ssp", ok));
  if (cpu.sr != Number(state, "sr", ok)) m.Add("sr", cpu.sr, Number(state, "sr", ok));
  // The files' PC is the prefetch address: two words ahead of the next instruction,
  // except after STOP, which leaves the prefetch queue as it was.
  uint32_t pc = cpu.stopped ? cpu.pc : cpu.pc + 4;
  if (pc != Number(state, "pc", ok)) m.Add("pc", pc, Number(state, "pc", ok));
  if (const JsonValue* ram = state.find("ram")) {
    for (const JsonValue& pair : ram->items) {
      if (pair.items.size() != 2) continue;
      // Only addresses the expected state lists are checked; bytes written anywhere else go
      // unnoticed.
      uint32_t a = uint32_t(pair.items[0].number) & 0xFFFFFF;
      uint8_t want = uint8_t(pair.items[1].number);
      if (memory.bytes[a] != want) {
        char what[32];
        std::snprintf(what, sizeof what, "[%06x]", a);
        m.Add(what, memory.bytes[a], want);
      }
    }
  }
  // A missing expected field still fails the case through this note, even when every compared
  // value agreed with the 0 it was read as.
  if (!ok) m.text += " malformed expected state";
}

struct Totals {
  int passed = 0, failed = 0, cycles_matched = 0;
};

bool RunFile(const char* path, int verbose, bool ram_window, Totals& total) {
  std::string text, error;
  if (!ReadGzip(path, text)) {
    std::fprintf(stderr, "m68k-step: %s: cannot read\n", path);
    return false;
  }
  JsonValue doc;
  if (!JsonParse(text, doc, error) || doc.kind != JsonValue::Kind::Array) {
    std::fprintf(stderr, "m68k-step: %s: not a test file (%s)\n", path,
                 error.empty() ? "not an array" : error.c_str());
    return false;
  }
  // Static so the 16 MB is allocated once and reused by every file; each case clears it through
  // the touched list.
  static SparseMemory memory;
  Totals file;
  int shown = 0;
  for (const JsonValue& test : doc.items) {
    const JsonValue* name = test.find("name");
    const JsonValue* initial = test.find("initial");
    const JsonValue* final = test.find("final");
    const JsonValue* length = test.find("length");
    M68kBus bus;
    bus.user = &memory;
    bus.read8 = BusRead8;
    bus.read16 = BusRead16;
    bus.write8 = BusWrite8;
    bus.write16 = BusWrite16;
    if (ram_window) {
      // Reads straight from memory; writes still go through BusWrite*, which track them.
      bus.ram = memory.bytes.data();
      bus.ram_read_size = uint32_t(memory.bytes.size());
    }
    M68k cpu;
    M68kInit(cpu, bus);
    // Cleared before LoadState so each case starts from all-zero memory apart from its own ram and
    // prefetch bytes.
    memory.clear();
    Mismatch m;
    int cycles = 0;
    if (!initial || !final || !LoadState(*initial, cpu, memory)) {
      // A malformed case counts as a failure, and cycles stays 0.
      m.text = " malformed case";
    } else {
      cycles = M68kStep(cpu);
      Compare(*final, cpu, memory, m);
    }
    int want_cycles = length ? int(length->number) : -1;
    if (m.text.empty()) {
      ++file.passed;
    } else {
      ++file.failed;
      // shown is shared by FAIL and CYCLES lines, so at most verbose lines print per file in
      // total: 5 with -v, 20 with -vv.
      if (verbose && shown++ < verbose)
        std::printf("  FAIL %s:%s\n", name ? name->text.c_str() : "?", m.text.c_str());
    }
    if (cycles == want_cycles) {
      ++file.cycles_matched;
    } else if (verbose > 1 && m.text.empty() && shown++ < verbose) {
      std::printf("  CYCLES %s: %d (want %d)\n", name ? name->text.c_str() : "?", cycles,
                  want_cycles);
    }
  }
  std::printf("%s: %d passed, %d failed; cycles %d/%d\n", path, file.passed, file.failed,
              file.cycles_matched, file.passed + file.failed);
  total.passed += file.passed;
  total.failed += file.failed;
  total.cycles_matched += file.cycles_matched;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "Runs 68000 single-step test files (gzipped JSON arrays of cases) through the "
      "interpreter and compares registers, SR, PC and memory.",
      "m68k-step"};
  SetUpToolCli(app);
  int verbosity = 0;
  bool ram_window = false;
  double min_cycle_percent = 0;
  std::vector<std::string> files;
  app.add_flag("-v", verbosity,
               "show the first 5 failing cases of each file; -vv: 20, and cycle mismatches");
  app.add_option("--cycles", min_cycle_percent,
                 "fail unless at least PERCENT of the cases match on cycle count")
      ->check(CLI::Range(0.0, 100.0))
      ->type_name("PERCENT");
  app.add_flag("--ram-window", ram_window,
               "let the interpreter read memory directly instead of through the bus callbacks");
  app.add_option("FILE", files, "test files, .json.gz or .json")
      ->required()
      ->check(CLI::ExistingFile);
  if (const int status = ParseToolCli(app, argc, argv); status >= 0) return status;
  // -v gives 5 lines per file, and -vv or more gives 20.
  const int verbose = verbosity == 0 ? 0 : verbosity == 1 ? 5 : 20;

  Totals total;
  bool readable = true;
  // &= rather than && keeps running the remaining files after one that cannot be read.
  for (const std::string& f : files) readable &= RunFile(f.c_str(), verbose, ram_window, total);
  int cases = total.passed + total.failed;
  std::printf("total: %d passed, %d failed; cycles %d/%d (%.2f%%)\n", total.passed, total.failed,
              total.cycles_matched, cases, cases ? 100.0 * total.cycles_matched / cases : 0.0);
  // With no cases the cycle test passes; otherwise, for example, 950 matches in 1000 cases give
  // 95%, which passes --cycles 90.
  bool cycles_ok = cases == 0 || 100.0 * total.cycles_matched / cases >= min_cycle_percent;
  if (!cycles_ok)
    std::printf("cycle counts match in fewer than %.2f%% of the cases\n", min_cycle_percent);
  // Exit 1 covers unreadable files, state mismatches and too few cycle matches alike; usage errors
  // have already exited with 2.
  return readable && total.failed == 0 && cycles_ok ? 0 : 1;
}
