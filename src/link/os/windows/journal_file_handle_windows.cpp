#include <windows.h>

#include <filesystem>
#include <system_error>

#include "link/journal_file_handle.h"
#include "link/os/windows/windows_text.h"

namespace {

HANDLE Native(intptr_t native) {
  return reinterpret_cast<HANDLE>(native);
}

// The lock is on one byte far past any journal's end: Windows locks keep other handles from
// reading the bytes they cover, and the file itself must stay readable (an editor picking it up
// reads it through a stream of its own). Every editor locks the same byte, so the second one
// is refused.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

OVERLAPPED At(uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

}  // namespace

JournalFileHandle::Opening JournalFileHandle::Open(const std::string& path) {
  Opening opening;
  // No security attributes: the handle is not inherited by the programs the editor starts.
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link planted at the path as itself, which is then
  // refused below instead of followed.
  HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return opening;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
      info.nNumberOfLinks > 1 || GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return opening;
  }
  OVERLAPPED lockAt = At(uint64_t{kLockOffsetHigh} << 32);
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &lockAt)) {
    const DWORD error = GetLastError();
    opening.result = error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING
                         ? OpenResult::Busy
                         : OpenResult::Failed;
    CloseHandle(file);
    return opening;
  }
  opening.handle = JournalFileHandle(reinterpret_cast<intptr_t>(file));
  opening.result = OpenResult::Opened;
  return opening;
}

bool JournalFileHandle::MakePrivateFolder(const std::string& folder) {
  // The user's own profile folders are private to the user already; what is refused here is a
  // link in the folder's place.
  std::error_code error;
  const std::filesystem::path path(WideFromUtf8(folder));
  std::filesystem::create_directories(path, error);
  if (error) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

std::optional<uint64_t> JournalFileHandle::Size() const {
  LARGE_INTEGER size{};
  if (!isOpen() || !GetFileSizeEx(Native(native_), &size)) return std::nullopt;
  return static_cast<uint64_t>(size.QuadPart);
}

bool JournalFileHandle::WriteAt(uint64_t offset, std::string_view bytes) {
  if (!isOpen()) return false;
  while (!bytes.empty()) {
    constexpr size_t kMostAtOnce = 1u << 30;
    const auto size = static_cast<DWORD>(bytes.size() < kMostAtOnce ? bytes.size() : kMostAtOnce);
    OVERLAPPED at = At(offset);
    DWORD wrote = 0;
    if (!WriteFile(Native(native_), bytes.data(), size, &wrote, &at) || wrote == 0) return false;
    bytes.remove_prefix(wrote);
    offset += wrote;
  }
  return true;
}

bool JournalFileHandle::Truncate(uint64_t length) {
  if (!isOpen()) return false;
  LARGE_INTEGER to{};
  to.QuadPart = static_cast<LONGLONG>(length);
  return SetFilePointerEx(Native(native_), to, nullptr, FILE_BEGIN) &&
         SetEndOfFile(Native(native_));
}

void JournalFileHandle::Close() {
  if (!isOpen()) return;
  CloseHandle(Native(native_));  // the lock goes with the handle
  native_ = kNone;
}
