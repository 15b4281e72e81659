// How much memory this process holds: its resident set, the peak of it since
// a chosen moment, and, under AddressSanitizer, the live heap (whose resident
// set also holds freed blocks kept in quarantine).
#pragma once

#ifdef _WIN32
#include <windows.h>
// (after windows.h, which it builds on)
#include <psapi.h>
#else
#include <unistd.h>
#endif

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define GAME_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GAME_TEST_ASAN 1
#endif
#endif
#ifdef GAME_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace game::testing {

#ifdef _WIN32
// The working set, Windows' resident bytes, and its peak since the start:
// Windows cannot start a new peak.
inline PROCESS_MEMORY_COUNTERS MemoryCounters() {
  PROCESS_MEMORY_COUNTERS counters{};
  ::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters);
  return counters;
}
inline int64_t ResidentBytes() {
  return static_cast<int64_t>(MemoryCounters().WorkingSetSize);
}
inline bool ResetPeakResident() {
  return false;
}
inline int64_t PeakResidentBytes() {
  return static_cast<int64_t>(MemoryCounters().PeakWorkingSetSize);
}
#else
// Resident bytes, from /proc/self/statm.
inline int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * ::sysconf(_SC_PAGESIZE);
}

// Starts a new peak: from now on PeakResidentBytes() counts from the present
// resident set. False where the kernel does not allow it.
inline bool ResetPeakResident() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

// The most bytes resident since the start or the last ResetPeakResident.
inline int64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
  return 0;
}
#endif

// Bytes the game has allocated and not freed: the live heap under
// AddressSanitizer, else the resident set.
inline int64_t HeldBytes() {
#ifdef GAME_TEST_ASAN
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  return ResidentBytes();
#endif
}

inline const char* HeldBytesName() {
#ifdef GAME_TEST_ASAN
  return "live heap";
#else
  return "resident memory";
#endif
}

}  // namespace game::testing
