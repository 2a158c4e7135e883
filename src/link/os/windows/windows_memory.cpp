#include "link/os/windows/windows_memory.h"

#include <windows.h>

#include <algorithm>
#include <vector>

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

// One span of a write: its pages, the part of the write inside them, and whether their
// protection is lifted for the write now (with the protection to put back).
struct WriteSpan {
  Pages pages;
  uint64_t from = 0;
  uint64_t to = 0;
  bool lifted = false;
  DWORD restore = 0;
};

// A code or read-only data page is made writable for the moment of the write, as a debugger
// does. True when the span can be written now.
bool Lift(HANDLE process, WriteSpan& span) {
  if (span.lifted || Writable(span.pages.protect)) return true;
  const DWORD lifted = (span.pages.protect & (PAGE_EXECUTE | PAGE_EXECUTE_READ)) != 0
                           ? PAGE_EXECUTE_READWRITE
                           : PAGE_READWRITE;
  DWORD previous = 0;
  if (!VirtualProtectEx(process, RemoteAddress(span.from), static_cast<SIZE_T>(span.to - span.from),
                        lifted, &previous)) {
    return false;
  }
  span.lifted = true;
  span.restore = previous;
  return true;
}

// Puts a lifted span's protection back; false when the system refuses.
bool Unlift(HANDLE process, WriteSpan& span) {
  if (!span.lifted) return true;
  const auto size = static_cast<SIZE_T>(span.to - span.from);
  DWORD ignored = 0;
  if (!VirtualProtectEx(process, RemoteAddress(span.from), size, span.restore, &ignored)) {
    return false;
  }
  span.lifted = false;
  if ((span.restore & (PAGE_EXECUTE | PAGE_EXECUTE_READ)) != 0) {
    FlushInstructionCache(process, RemoteAddress(span.from), size);
  }
  return true;
}

bool UnliftAll(HANDLE process, std::vector<WriteSpan>& spans) {
  bool all = true;
  for (WriteSpan& span : spans) all = Unlift(process, span) && all;
  return all;
}

// Writes the span's part of `data` (which starts at `address`).
bool Put(HANDLE process, const WriteSpan& span, uint64_t address, const char* data) {
  const auto size = static_cast<SIZE_T>(span.to - span.from);
  SIZE_T written = 0;
  return WriteProcessMemory(process, RemoteAddress(span.from), data + (span.from - address), size,
                            &written) &&
         written == size;
}

// Done whole or not at all: every span is looked at and made writable before the first byte is
// written; a span that fails to be written, or whose protection cannot be put back, has the
// bytes it held put back everywhere, and the write fails.
bool WriteWhole(HANDLE process, uint64_t address, uint64_t size, const char* data) {
  std::vector<WriteSpan> spans;
  const bool mapped =
      ForEachSpan(process, address, size, [&](const Pages& pages, uint64_t from, uint64_t to) {
        spans.push_back({pages, from, to});
        return Accessible(pages);
      });
  if (!mapped) return false;
  for (WriteSpan& span : spans) {
    if (!Lift(process, span)) {
      UnliftAll(process, spans);
      return false;
    }
  }
  // What the place held, to put back should a later step fail (a write into one writable span
  // either lands or fails whole).
  const bool undoable = spans.size() > 1 || spans.front().lifted;
  std::vector<char> before;
  if (undoable) {
    before.resize(static_cast<size_t>(size));
    SIZE_T got = 0;
    if (!ReadProcessMemory(process, RemoteAddress(address), before.data(), before.size(), &got) ||
        got != before.size()) {
      UnliftAll(process, spans);
      return false;
    }
  }
  const auto putBack = [&](size_t count) {
    for (size_t i = 0; i < count; ++i) {
      if (Lift(process, spans[i])) Put(process, spans[i], address, before.data());
    }
    UnliftAll(process, spans);
  };
  for (size_t i = 0; i < spans.size(); ++i) {
    if (!Put(process, spans[i], address, data)) {
      if (undoable) putBack(i + 1);
      return false;
    }
  }
  if (!UnliftAll(process, spans)) {
    // The bytes are written but a page stays writable: the write is undone and fails, so that
    // nothing counts as written that left the game's code open.
    putBack(spans.size());
    return false;
  }
  return true;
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
  const bool ok = WriteWhole(process, address, size, static_cast<const char*>(data));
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
