#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "link/journal_file_handle.h"

namespace {

int Fd(intptr_t native) {
  return static_cast<int>(native);
}

// A file of ours to write: a plain file this user owns with no other name (a hard link planted
// in its place would make the journal write into the file it names).
bool OursToWrite(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == geteuid() && info.st_nlink == 1;
}

}  // namespace

JournalFileHandle::Opening JournalFileHandle::Open(const std::string& path) {
  Opening opening;
  // No O_APPEND: records are rewritten in place at their offsets. O_NOFOLLOW refuses a
  // symbolic link at the path; O_CLOEXEC keeps the file from the programs the editor starts.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                      S_IRUSR | S_IWUSR);
  if (fd < 0) return opening;
  struct stat info{};
  if (fstat(fd, &info) != 0 || !OursToWrite(info)) {
    close(fd);
    return opening;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    opening.result = errno == EWOULDBLOCK ? OpenResult::Busy : OpenResult::Failed;
    close(fd);
    return opening;
  }
  // A file an earlier build made with the default umask becomes private too.
  if ((info.st_mode & 07777) != (S_IRUSR | S_IWUSR) && fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
    close(fd);
    return opening;
  }
  // Non-blocking was only for the open itself (a FIFO planted at the path must not hang it).
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(fd);
    return opening;
  }
  opening.handle = JournalFileHandle(fd);
  opening.result = OpenResult::Opened;
  return opening;
}

bool JournalFileHandle::MakePrivateFolder(const std::string& folder) {
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();  // a slash would follow a link
  if (path.empty()) return false;
  std::error_code error;
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, error);
  if (error) return false;
  if (mkdir(path.c_str(), S_IRWXU) != 0 && errno != EEXIST) return false;
  // Opened without following a link, so that what is checked is what the journal will use.
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info{};
  bool ok = fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
  if (ok && (info.st_mode & 07777) != S_IRWXU) ok = fchmod(fd, S_IRWXU) == 0;
  close(fd);
  return ok;
}

std::optional<uint64_t> JournalFileHandle::Size() const {
  struct stat info{};
  if (!isOpen() || fstat(Fd(native_), &info) != 0) return std::nullopt;
  return static_cast<uint64_t>(info.st_size);
}

bool JournalFileHandle::WriteAt(uint64_t offset, std::string_view bytes) {
  if (!isOpen()) return false;
  while (!bytes.empty()) {
    const ssize_t wrote =
        pwrite(Fd(native_), bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(wrote));
    offset += static_cast<uint64_t>(wrote);
  }
  return true;
}

bool JournalFileHandle::Truncate(uint64_t length) {
  return isOpen() && ftruncate(Fd(native_), static_cast<off_t>(length)) == 0;
}

void JournalFileHandle::Close() {
  if (!isOpen()) return;
  close(Fd(native_));  // the lock goes with the last descriptor of the open file
  native_ = kNone;
}
