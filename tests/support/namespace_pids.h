// Processes seen across PID namespaces: a game run in a namespace of its own (Steam's container,
// a bubblewrap sandbox) reports pids of that namespace about itself, and a test that reads its
// memory needs the pid this side of the namespace.
#pragma once

#include <string>
#include <vector>

namespace test_support {

// The pids a process has in each namespace it is in, outermost first ("NSpid:" of its status).
std::vector<long> NamespacePids(const std::string& pid);

// The pid, in this namespace, of the process whose innermost pid is `inner` and whose command
// line names `exeName`; 0 when there is none. `inner` may also be a pid of this namespace.
long OuterPidOf(long inner, const std::string& exeName);

// The processes of this user whose name (comm) begins with `name`.
std::vector<long> OwnProcessesNamed(const std::string& name);

}  // namespace test_support
