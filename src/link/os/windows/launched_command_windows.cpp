#include <windows.h>

#include <QTimer>

#include "link/launched_command.h"
#include "link/os/windows/windows_text.h"

namespace {

// A process handle cannot be watched by Qt's event loop here: the command is looked at this
// often.
constexpr int kPollMs = 250;

// One argument as the C runtime of the started program splits its command line again:
// quoted when it holds blanks or quotes, backslashes doubled before a quote.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) {
    return argument;
  }
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted.push_back(c);
  }
  quoted.append(2 * backslashes, L'\\');
  quoted.push_back(L'"');
  return quoted;
}

}  // namespace

int ExitCodeOf(int waitStatus) {
  return waitStatus;
}

std::unique_ptr<LaunchedCommand> LaunchedCommand::Start(const std::vector<std::string>& command,
                                                        Failure& failure) {
  if (command.empty()) {
    failure = {127, "no command"};
    return nullptr;
  }
  std::wstring line;
  for (const std::string& argument : command) {
    if (!line.empty()) line.push_back(L' ');
    line += Quoted(WideFromUtf8(argument));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // The editor's own environment and standard streams; the command's folder is the editor's.
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &started)) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    failure = {missing ? 127 : 126, "CreateProcess error " + std::to_string(error)};
    return nullptr;
  }
  CloseHandle(started.hThread);
  auto launched =
      std::unique_ptr<LaunchedCommand>(new LaunchedCommand(static_cast<int>(started.dwProcessId)));
  launched->process_ = started.hProcess;
  return launched;
}

LaunchedCommand::LaunchedCommand(int pid) : pid_(pid) {}

void LaunchedCommand::onEnded(std::function<void(int)> ended) {
  ended_ = std::move(ended);
  if (poll_) return;
  poll_ = new QTimer(this);
  connect(poll_, &QTimer::timeout, this, [this] { Check(); });
  poll_->start(kPollMs);
  QTimer::singleShot(0, this, [this] { Check(); });  // the command may be over already
}

LaunchedCommand::~LaunchedCommand() {
  // Nothing is sent to the command: a game keeps running when the player closes the editor.
  if (process_) CloseHandle(static_cast<HANDLE>(process_));
}

void LaunchedCommand::Check() {
  if (over_ || !process_) return;
  if (WaitForSingleObject(static_cast<HANDLE>(process_), 0) != WAIT_OBJECT_0) return;
  over_ = true;
  if (poll_) poll_->stop();
  DWORD code = 0;
  GetExitCodeProcess(static_cast<HANDLE>(process_), &code);
  if (ended_) ended_(static_cast<int>(code));
}
