#include "link/os/windows/windows_memory.h"

#include <windows.h>

#include <algorithm>

namespace {

// One span of pages with the same state and protection, as VirtualQueryEx reports it.
struct Pages {
  uint64_t base = 0;
  uint64_t end = 0;
  DWORD state = 0;
  DWORD protect = 0;
};

std::optional<Pages> QueryPages(HANDLE process, uint64_t address) {
  MEMORY_BASIC_INFORMATION info{};
  const auto* at = reinterpret_cast<const void*>(static_cast<uintptr_t>(address));
  if (VirtualQueryEx(process, at, &info, sizeof info) != sizeof info) return std::nullopt;
  const auto base = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(info.BaseAddress));
  return Pages{base, base + info.RegionSize, info.State, info.Protect};
}

bool Accessible(const Pages& pages) {
  return pages.state == MEM_COMMIT && (pages.protect & (PAGE_NOACCESS | PAGE_GUARD)) == 0 &&
         pages.protect != 0;
}

bool Writable(DWORD protect) {
  return (protect &
          (PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY)) != 0;
}

// Calls `visit(pages, from, to)` for each span of pages covering [address, address + size) and
// stops at the first that returns false; false when a span cannot be queried or one visit
// failed.
template <typename Visit>
bool ForEachSpan(HANDLE process, uint64_t address, uint64_t size, Visit visit) {
  const uint64_t end = address + size;
  for (uint64_t at = address; at < end;) {
    const auto pages = QueryPages(process, at);
    if (!pages || pages->end <= at) return false;
    const uint64_t to = std::min(end, pages->end);
    if (!visit(*pages, at, to)) return false;
    at = to;
  }
  return true;
}

void* RemoteAddress(uint64_t address) {
  return reinterpret_cast<void*>(static_cast<uintptr_t>(address));
}

bool WriteSpan(HANDLE process, const Pages& pages, uint64_t from, uint64_t to, const char* data) {
  const auto size = static_cast<SIZE_T>(to - from);
  SIZE_T written = 0;
  if (Writable(pages.protect)) {
    return WriteProcessMemory(process, RemoteAddress(from), data, size, &written) &&
           written == size;
  }
  // A code or read-only data page: writable for the moment of the write, as a debugger does.
  const DWORD lifted = (pages.protect & (PAGE_EXECUTE | PAGE_EXECUTE_READ)) != 0
                           ? PAGE_EXECUTE_READWRITE
                           : PAGE_READWRITE;
  DWORD previous = 0;
  if (!VirtualProtectEx(process, RemoteAddress(from), size, lifted, &previous)) return false;
  const bool ok =
      WriteProcessMemory(process, RemoteAddress(from), data, size, &written) && written == size;
  DWORD ignored = 0;
  VirtualProtectEx(process, RemoteAddress(from), size, previous, &ignored);
  if (lifted == PAGE_EXECUTE_READWRITE) FlushInstructionCache(process, RemoteAddress(from), size);
  return ok;
}

}  // namespace

WindowsMemory::~WindowsMemory() {
  Close();
}

void WindowsMemory::Close() {
  if (handle_ != nullptr && pid_ != -1) CloseHandle(handle_);
  handle_ = nullptr;
  pid_ = 0;
}

void* WindowsMemory::HandleFor(int32_t pid) {
  if (pid == 0) return nullptr;
  if (pid_ == pid && handle_ != nullptr) return handle_;
  Close();
  if (pid == -1) {
    handle_ = GetCurrentProcess();
  } else {
    handle_ = OpenProcess(kProcessAccess, FALSE, static_cast<DWORD>(pid));
  }
  if (handle_ != nullptr) pid_ = pid;
  return handle_;
}

void WindowsMemory::ForgetIfEnded() {
  if (handle_ != nullptr && pid_ != -1 && WaitForSingleObject(handle_, 0) == WAIT_OBJECT_0) {
    Close();
  }
}

bool WindowsMemory::Read(int32_t pid, uint32_t address, void* out, size_t size) {
  const std::lock_guard lock(mutex_);
  HANDLE process = HandleFor(pid);
  if (process == nullptr) return false;
  if (size == 0) return true;
  const bool mapped =
      ForEachSpan(process, address, size,
                  [](const Pages& pages, uint64_t, uint64_t) { return Accessible(pages); });
  SIZE_T got = 0;
  const bool ok =
      mapped && ReadProcessMemory(process, RemoteAddress(address), out, size, &got) && got == size;
  if (!ok) ForgetIfEnded();
  return ok;
}

bool WindowsMemory::Write(int32_t pid, uint32_t address, const void* data, size_t size) {
  const std::lock_guard lock(mutex_);
  HANDLE process = HandleFor(pid);
  if (process == nullptr) return false;
  if (size == 0) return true;
  // Every byte must land in accessible memory before anything is written, so that a write is
  // done whole or not at all.
  bool ok = ForEachSpan(process, address, size,
                        [](const Pages& pages, uint64_t, uint64_t) { return Accessible(pages); });
  const auto* bytes = static_cast<const char*>(data);
  ok = ok &&
       ForEachSpan(process, address, size, [&](const Pages& pages, uint64_t from, uint64_t to) {
         return WriteSpan(process, pages, from, to, bytes + (from - address));
       });
  if (!ok) ForgetIfEnded();
  return ok;
}

std::optional<MemoryRegion> WindowsMemory::RegionOf(int32_t pid, uint32_t address) {
  const std::lock_guard lock(mutex_);
  HANDLE process = HandleFor(pid);
  if (process == nullptr) return std::nullopt;
  const auto pages = QueryPages(process, address);
  if (!pages || pages->state == MEM_FREE) {
    ForgetIfEnded();
    return std::nullopt;
  }
  return MemoryRegion{pages->base, pages->end - pages->base};
}

bool WindowsMemory::AccessRefused(int32_t pid) {
  const std::lock_guard lock(mutex_);
  if (HandleFor(pid) != nullptr) return false;
  return GetLastError() == ERROR_ACCESS_DENIED;
}

std::optional<uint64_t> WindowsMemory::ProcessStartTime(int32_t pid) {
  // Asked on its own handle: the game's handle may be kept for another pid.
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (!process) return std::nullopt;
  FILETIME created, exited, kernel, user;
  DWORD code = 0;
  const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  const bool known = GetProcessTimes(process, &created, &exited, &kernel, &user);
  CloseHandle(process);
  if (!running || !known) return std::nullopt;
  return (uint64_t{created.dwHighDateTime} << 32) | created.dwLowDateTime;
}
