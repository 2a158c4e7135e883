#include <windows.h>

#include <QTimer>

#include "link/launched_command.h"
#include "link/os/windows/windows_command_line.h"
#include "link/os/windows/windows_text.h"

namespace {

// A process handle cannot be watched by Qt's event loop here: the command is looked at this
// often.
constexpr int kPollMs = 250;

}  // namespace

std::vector<std::string> CommandLineLaunch(int argc, const char* const* argv) {
  // `argv` of a GUI program is in the ANSI code page (936 on a Chinese Windows), which cannot
  // hold every path; the UTF-16 line holds them all. The C runtime's argv is the fallback.
  std::vector<std::string> arguments = ArgumentsOf(GetCommandLineW());
  if (arguments.empty()) return LaunchCommandFrom(argc, argv);
  std::vector<const char*> pointers;
  for (const std::string& argument : arguments) pointers.push_back(argument.c_str());
  return LaunchCommandFrom(static_cast<int>(pointers.size()), pointers.data());
}

void TakeChildSignalsBack() {}

void TellLaunchFailure(const std::string& text) {
  // Started from a console, the text goes there too (a GUI program's standard error is usually
  // nowhere).
  if (HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
      error != nullptr && error != INVALID_HANDLE_VALUE) {
    const std::string line = "vantaru_editor: " + text + "\n";
    DWORD written = 0;
    WriteFile(error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
  MessageBoxW(nullptr, WideFromUtf8(text).c_str(), L"vantaru_editor",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

int ExitCodeOf(int waitStatus) {
  return waitStatus;
}

std::unique_ptr<LaunchedCommand> LaunchedCommand::Start(const std::vector<std::string>& command,
                                                        Failure& failure) {
  if (command.empty() || command.front().empty()) {
    failure = {127, "no command"};
    return nullptr;
  }
  std::wstring line = CommandLineOf(command);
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

void LaunchedCommand::onEnded(std::function<void(uint32_t)> ended) {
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
  // The handle being signalled says the command has ended; its code is then whatever it is, a
  // crash's 0xC0000005 and a code of 259 (STILL_ACTIVE's value) included.
  if (WaitForSingleObject(static_cast<HANDLE>(process_), 0) != WAIT_OBJECT_0) return;
  over_ = true;
  if (poll_) poll_->stop();
  DWORD code = 0;
  // Unknown code of an ended process: it is over all the same, and not a success.
  if (!GetExitCodeProcess(static_cast<HANDLE>(process_), &code)) code = 1;
  if (ended_) ended_(static_cast<uint32_t>(code));
}
