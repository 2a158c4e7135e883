/*
 * Lists the desktop's windows and answers questions about a single window or process through Win32
 * calls. A listing first gathers the bare handles, then asks each one for its process, visibility,
 * class and title. Handles leave as int64_t and are cast back before use. Nothing is kept between
 * calls, and a failed lookup gives 0, an empty text or nullopt.
 */
#include "link/os/windows/windows_window_list.h"

#include <windows.h>

#include "link/os/windows/windows_text.h"

namespace {

HWND WindowOf(int64_t handle) {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(handle));
}

int64_t HandleOf(HWND window) {
  return static_cast<int64_t>(reinterpret_cast<intptr_t>(window));
}

BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

std::string ClassOf(HWND window) {
  // A class name has at most 256 characters.
  wchar_t name[257] = {};
  const int length = GetClassNameW(window, name, 257);
  return length > 0 ? Utf8FromWide(std::wstring_view(name, static_cast<size_t>(length))) : "";
}

std::string TitleOf(HWND window) {
  const int expected = GetWindowTextLengthW(window);
  if (expected <= 0) return {};
  // The reported length leaves out the terminating zero, but GetWindowTextW counts it in the
  // buffer size: a title of 5 characters needs room for 6.
  std::wstring title(static_cast<size_t>(expected) + 1, L'\0');
  const int length = GetWindowTextW(window, title.data(), expected + 1);
  if (length <= 0) return {};
  // The title may have changed since its length was asked, so the count really copied decides.
  title.resize(static_cast<size_t>(length));
  return Utf8FromWide(title);
}

}  // namespace

std::vector<TopLevelWindow> WindowsWindowList::TopLevelWindows() {
  std::vector<HWND> handles;
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&handles));
  std::vector<TopLevelWindow> windows;
  windows.reserve(handles.size());
  for (HWND handle : handles) {
    TopLevelWindow window;
    window.handle = HandleOf(handle);
    DWORD pid = 0;
    GetWindowThreadProcessId(handle, &pid);
    window.pid = static_cast<int32_t>(pid);
    window.visible = IsWindowVisible(handle) != FALSE;
    window.className = ClassOf(handle);
    window.title = TitleOf(handle);
    windows.push_back(std::move(window));
  }
  return windows;
}

int32_t WindowsWindowList::WindowProcessId(int64_t handle) {
  HWND window = WindowOf(handle);
  // A handle from an earlier listing may belong to a window that has closed since.
  if (handle == 0 || !IsWindow(window)) return 0;
  DWORD pid = 0;
  return GetWindowThreadProcessId(window, &pid) != 0 ? static_cast<int32_t>(pid) : 0;
}

std::optional<std::string> WindowsWindowList::ExecutableName(int32_t pid) {
  if (pid <= 0) return std::nullopt;
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
  if (process == nullptr) return std::nullopt;
  std::wstring path(32768, L'\0');
  // Goes in as the buffer's size and comes back as the characters written without the zero, to
  // which the path is then cut.
  DWORD length = static_cast<DWORD>(path.size());
  const bool named = QueryFullProcessImageNameW(process, 0, path.data(), &length) != FALSE;
  CloseHandle(process);
  if (!named) return std::nullopt;
  path.resize(length);
  const size_t slash = path.find_last_of(L"\\/");
  return Utf8FromWide(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

int64_t WindowsWindowList::ForegroundWindow() {
  return HandleOf(GetForegroundWindow());
}
