/*
 * Answers the version and help options from the command line alone. AnswerInformationRequest has
 * InformationRequestOf classify the first argument, builds the matching text and writes it to the
 * given stream. Its result tells main whether to stop: an empty one lets the editor start, while a
 * number is the exit code to leave with.
 */
#include "app/information_request.h"

#include <string_view>

#ifndef VANTARU_VERSION
#error "VANTARU_VERSION comes from the project's version in CMakeLists.txt"
#endif

InformationRequest InformationRequestOf(int argc, const char* const* argv) {
  // A bare program name, or an argument list ending early with a null, asks for nothing.
  if (argc < 2 || argv == nullptr || argv[1] == nullptr) return InformationRequest::None;
  const std::string_view first = argv[1];
  // The whole argument must match, case included: -V asks for the version, while -v or --version=1
  // gives None and is left to the launch code.
  if (first == "--version" || first == "-V") return InformationRequest::Version;
  if (first == "--help" || first == "-h") return InformationRequest::Help;
  return InformationRequest::None;
}

// The std::string comes first because two plain character arrays cannot be joined with +. A
// version of 1.2.0 gives "vantaru_editor 1.2.0" and a line break.
std::string VersionText() { return std::string("vantaru_editor ") + VANTARU_VERSION + "\n"; }

// Written out with fwrite and not used as a printf format, so the percent signs in %command% need
// no doubling.
std::string HelpText() {
  return "用法：vantaru_editor [--] [命令 [参数...]]\n"
         "      vantaru_editor --version | --help\n"
         "\n"
         "Vantaru3（V1.04 版本）内存修改器。\n"
         "\n"
         "不带参数时打开修改器窗口，每秒查找正在运行的游戏窗口并连接。\n"
         "带命令时先以修改器的环境启动该命令（例如 wine Game.exe，或 Steam 启动选项中的\n"
         "%command%），再打开窗口；游戏是修改器的子进程，ptrace_scope 为 1 时也能读写其内存。\n"
         "命令结束时修改器随之退出并返回命令的退出码；先关闭修改器则游戏继续运行。\n"
         "命令无法启动时修改器立即退出，退出码 127（找不到）或 126（不能执行）。\n"
         "命令前的 -- 可省略；命令本身以 - 开头时必须写上。\n"
         "\n"
         "  -h, --help      显示本说明后退出\n"
         "  -V, --version   显示版本后退出\n"
         "只有紧跟在程序名后的第一个参数才是修改器的选项，其余参数都属于命令。\n"
         "\n"
         "Usage: vantaru_editor [--] [COMMAND [ARGS...]]\n"
         "       vantaru_editor --version | --help\n"
         "\n"
         "Memory editor for Vantaru 3 (version V1.04).\n"
         "\n"
         "Without arguments the editor opens its window and looks for the running game's window\n"
         "every second. With a command it first starts the command with the editor's environment\n"
         "(e.g. wine Game.exe, or %command% in Steam's launch options), then opens its window; the\n"
         "game is then the editor's child, whose memory it may read even with ptrace_scope 1.\n"
         "The editor ends when the command ends and exits with the command's exit code; closing\n"
         "the editor first leaves the game running. A command that cannot start ends the editor\n"
         "at once with exit code 127 (not found) or 126 (not runnable). The -- before the command\n"
         "may be left out, unless the command itself begins with -.\n"
         "\n"
         "  -h, --help      show this help and exit\n"
         "  -V, --version   show the version and exit\n"
         "Only the first argument after the program's name is the editor's option; all others\n"
         "belong to the command.\n";
}

std::optional<int> AnswerInformationRequest(int argc, const char* const* argv, std::FILE* out) {
  std::string text;
  switch (InformationRequestOf(argc, argv)) {
    case InformationRequest::None:
      // Not the same as 0: main tests whether a value is present, so even a successful 0 ends the
      // program.
      return std::nullopt;
    case InformationRequest::Version:
      text = VersionText();
      break;
    case InformationRequest::Help:
      text = HelpText();
      break;
  }
  // A closed or full standard output is a failure the caller's script should see.
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // fwrite may only have filled the buffer; a full disk can show up first at the flush, so 0 needs
  // both to succeed.
  return written && std::fflush(out) == 0 ? 0 : 1;
}
