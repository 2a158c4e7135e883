/*
 * Finds processes by walking the numbered folders of /proc and reading the small text files in
 * them. A process may end between the listing and the reading; its files then yield nothing and it
 * is passed over.
 */
#include "namespace_pids.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace test_support {
namespace {

std::vector<std::string> ProcessFolders() {
  std::vector<std::string> names;
  DIR* proc = opendir("/proc");
  if (!proc) return names;
  while (const dirent* entry = readdir(proc)) {
    const std::string name = entry->d_name;
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    names.push_back(name);
  }
  closedir(proc);
  return names;
}

}  // namespace

std::vector<long> NamespacePids(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("NSpid:", 0) != 0) continue;
    // Skips the 6 characters of "NSpid:"; the tabs count as blanks, so "NSpid:", 4021, 7 becomes
    // {4021, 7}.
    std::istringstream numbers(line.substr(6));
    std::vector<long> pids;
    for (long each; numbers >> each;) pids.push_back(each);
    return pids;
  }
  return {};
}

long OuterPidOf(long inner, const std::string& exeName) {
  long found = 0;
  for (const std::string& name : ProcessFolders()) {
    const std::vector<long> pids = NamespacePids(name);
    // Separate namespaces can each have a pid 7, so a match here still needs the command line
    // check below.
    if (pids.empty() || pids.back() != inner) continue;
    std::ifstream cmdline("/proc/" + name + "/cmdline", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(cmdline)), {});
    // Arguments are separated by zero bytes, so exeName must lie within one of them. When several
    // processes match, the last one listed wins.
    if (text.find(exeName) != std::string::npos) found = pids.front();
  }
  return found;
}

std::vector<long> OwnProcessesNamed(const std::string& name) {
  std::vector<long> found;
  for (const std::string& pid : ProcessFolders()) {
    struct stat info {};
    if (stat(("/proc/" + pid).c_str(), &info) != 0 || info.st_uid != geteuid()) continue;
    std::ifstream comm("/proc/" + pid + "/comm");
    std::string shown;
    std::getline(comm, shown);
    // The kernel cuts a program's comm to 15 characters, so a longer `name` finds nothing.
    if (shown.rfind(name, 0) == 0) found.push_back(std::stol(pid));
  }
  return found;
}

}  // namespace test_support
