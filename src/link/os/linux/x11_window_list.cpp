#include "link/os/linux/x11_window_list.h"

#include <unistd.h>
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>

// The watcher lists the windows every second and the character refresh asks for the foreground
// window every second. Each X request answered before the next is sent costs several system
// calls, so the requests of one step are sent together and their answers collected after:
// a listing costs a few round trips whatever the number of windows. Windows can vanish between
// two steps; the server then answers with an error for that window alone, which is skipped.

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The reply to a request, none when the server answered with an error (the error is freed).
template <typename T, typename Cookie, typename Fetch>
Reply<T> Take(xcb_connection_t* connection, Cookie cookie, Fetch fetch) {
  xcb_generic_error_t* error = nullptr;
  Reply<T> reply(fetch(connection, cookie, &error));
  std::free(error);
  return reply;
}

xcb_get_property_cookie_t AskProperty(xcb_connection_t* connection, xcb_window_t window,
                                      xcb_atom_t property, xcb_atom_t type) {
  // 1024 32-bit units: 4 KiB, more than any class, title or pid needs.
  return xcb_get_property(connection, 0, window, property, type, 0, 1024);
}

// A text property's bytes: none when the window lacks it; empty when it holds another type.
std::optional<std::string> TextOf(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
  const auto reply = Take<xcb_get_property_reply_t>(connection, cookie, xcb_get_property_reply);
  if (!reply || reply->type == XCB_NONE || reply->format != 8) return std::nullopt;
  const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
  return std::string(bytes, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

// The first 32-bit item of a property (a pid, a window), or 0.
uint32_t NumberOf(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
  const auto reply = Take<xcb_get_property_reply_t>(connection, cookie, xcb_get_property_reply);
  if (!reply || reply->type == XCB_NONE || reply->format != 32 ||
      xcb_get_property_value_length(reply.get()) < 4) {
    return 0;
  }
  uint32_t value;
  std::memcpy(&value, xcb_get_property_value(reply.get()), sizeof value);
  return value;
}

// WM_CLASS holds the instance name and the class name, each ending in a zero byte.
std::optional<std::string> ClassNameOf(const std::optional<std::string>& wmClass) {
  if (!wmClass) return std::nullopt;
  const size_t zero = wmClass->find('\0');
  if (zero == std::string::npos) return std::string();
  const std::string rest = wmClass->substr(zero + 1);
  return rest.substr(0, rest.find('\0'));
}

std::vector<xcb_window_t> ChildrenOf(xcb_connection_t* connection, xcb_query_tree_cookie_t cookie) {
  const auto tree = Take<xcb_query_tree_reply_t>(connection, cookie, xcb_query_tree_reply);
  if (!tree) return {};
  const xcb_window_t* children = xcb_query_tree_children(tree.get());
  return std::vector<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
}

// Wine runs a Windows program in a process whose executable is Wine's own loader (wine, wine64,
// wine-preloader, wine64-preloader, depending on the distribution).
bool IsWineProcess(int32_t pid) {
  if (pid <= 0) return false;
  char target[4096];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  if (length <= 0) return false;
  const std::string path(target, static_cast<size_t>(length));
  const size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.rfind("wine", 0) == 0;
}

}  // namespace

struct X11WindowList::Atoms {
  xcb_atom_t netWmName = XCB_NONE;
  xcb_atom_t utf8String = XCB_NONE;
  xcb_atom_t netWmPid = XCB_NONE;
  xcb_atom_t netActiveWindow = XCB_NONE;
};

X11WindowList::X11WindowList() = default;

X11WindowList::~X11WindowList() {
  Disconnect();
}

void X11WindowList::Disconnect() {
  if (connection_) xcb_disconnect(connection_);
  connection_ = nullptr;
  atoms_.reset();
}

bool X11WindowList::Connect() {
  if (connection_ && xcb_connection_has_error(connection_)) Disconnect();  // the server went
  if (connection_) return true;
  int screenNumber = 0;
  connection_ = xcb_connect(nullptr, &screenNumber);
  if (xcb_connection_has_error(connection_)) {
    Disconnect();
    return false;
  }
  xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
  if (!screens.rem) {
    Disconnect();
    return false;
  }
  root_ = screens.data->root;

  const char* names[] = {"_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID", "_NET_ACTIVE_WINDOW"};
  xcb_intern_atom_cookie_t cookies[std::size(names)];
  for (size_t i = 0; i < std::size(names); ++i) {
    cookies[i] =
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(names[i])), names[i]);
  }
  // Client ids came with version 1.2 of the X Resource extension.
  const xcb_query_extension_reply_t* resource = xcb_get_extension_data(connection_, &xcb_res_id);
  xcb_res_query_version_cookie_t version{};
  if (resource && resource->present) version = xcb_res_query_version(connection_, 1, 2);
  xcb_atom_t atoms[std::size(names)];
  for (size_t i = 0; i < std::size(names); ++i) {
    const auto reply =
        Take<xcb_intern_atom_reply_t>(connection_, cookies[i], xcb_intern_atom_reply);
    atoms[i] = reply ? reply->atom : XCB_NONE;
  }
  atoms_ = std::make_unique<Atoms>(Atoms{atoms[0], atoms[1], atoms[2], atoms[3]});
  serverKnowsClients_ = false;
  if (resource && resource->present) {
    const auto reply =
        Take<xcb_res_query_version_reply_t>(connection_, version, xcb_res_query_version_reply);
    serverKnowsClients_ = reply && (reply->server_major > 1 ||
                                    (reply->server_major == 1 && reply->server_minor >= 2));
  }
  return true;
}

std::vector<xcb_window_t> X11WindowList::ClientsOf(const std::vector<xcb_window_t>& tops,
                                                   std::vector<std::string>* classes) {
  // The window that carries the application's properties: the top-level window itself, or the
  // first child that has a WM_CLASS when a window manager has framed it.
  std::vector<xcb_get_property_cookie_t> own;
  for (xcb_window_t top : tops) {
    own.push_back(AskProperty(connection_, top, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING));
  }
  std::vector<xcb_window_t> clients(tops);
  classes->assign(tops.size(), std::string());
  std::vector<size_t> framed;
  std::vector<xcb_query_tree_cookie_t> trees;
  for (size_t i = 0; i < tops.size(); ++i) {
    if (const auto name = ClassNameOf(TextOf(connection_, own[i]))) {
      (*classes)[i] = *name;
    } else {
      framed.push_back(i);
      trees.push_back(xcb_query_tree(connection_, tops[i]));
    }
  }
  for (size_t f = 0; f < framed.size(); ++f) {
    const std::vector<xcb_window_t> children = ChildrenOf(connection_, trees[f]);
    std::vector<xcb_get_property_cookie_t> childClasses;
    for (xcb_window_t child : children) {
      childClasses.push_back(AskProperty(connection_, child, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING));
    }
    bool found = false;
    for (size_t c = 0; c < children.size(); ++c) {
      const auto name = ClassNameOf(TextOf(connection_, childClasses[c]));
      if (!found && name) {
        clients[framed[f]] = children[c];
        (*classes)[framed[f]] = *name;
        found = true;
      }
    }
  }
  return clients;
}

std::vector<int32_t> X11WindowList::PidsOf(const std::vector<xcb_window_t>& clients) {
  // The process of the X client that created the window, as the X server sees it. A game in a
  // PID namespace of its own (Steam's container) puts its inner pid into _NET_WM_PID; the
  // server knows the pid the editor can open. Where the server cannot tell (no extension, a
  // client on another machine), the pid the window reports itself.
  std::vector<xcb_res_query_client_ids_cookie_t> asked;
  std::vector<xcb_get_property_cookie_t> reported;
  for (xcb_window_t client : clients) {
    if (serverKnowsClients_) {
      xcb_res_client_id_spec_t spec{client, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
      asked.push_back(xcb_res_query_client_ids(connection_, 1, &spec));
    }
    reported.push_back(AskProperty(connection_, client, atoms_->netWmPid, XCB_ATOM_CARDINAL));
  }
  std::vector<int32_t> pids(clients.size(), 0);
  for (size_t i = 0; i < clients.size(); ++i) {
    if (serverKnowsClients_) {
      const auto ids = Take<xcb_res_query_client_ids_reply_t>(connection_, asked[i],
                                                              xcb_res_query_client_ids_reply);
      if (ids) {
        for (auto it = xcb_res_query_client_ids_ids_iterator(ids.get()); it.rem;
             xcb_res_client_id_value_next(&it)) {
          if (!(it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)) continue;
          if (xcb_res_client_id_value_value_length(it.data) >= 1) {
            pids[i] = static_cast<int32_t>(xcb_res_client_id_value_value(it.data)[0]);
          }
          break;
        }
      }
    }
    const uint32_t own = NumberOf(connection_, reported[i]);
    if (pids[i] <= 0) pids[i] = static_cast<int32_t>(own);
  }
  return pids;
}

std::vector<TopLevelWindow> X11WindowList::TopLevelWindows() {
  std::vector<TopLevelWindow> list;
  if (!Connect()) return list;
  const std::vector<xcb_window_t> children =
      ChildrenOf(connection_, xcb_query_tree(connection_, root_));
  std::vector<xcb_get_window_attributes_cookie_t> attributes;
  attributes.reserve(children.size());
  for (xcb_window_t child : children) {
    attributes.push_back(xcb_get_window_attributes(connection_, child));
  }
  std::vector<xcb_window_t> visible;
  std::vector<size_t> visibleAt;
  list.reserve(children.size());
  for (size_t i = 0; i < children.size(); ++i) {
    const auto reply = Take<xcb_get_window_attributes_reply_t>(connection_, attributes[i],
                                                               xcb_get_window_attributes_reply);
    if (!reply) continue;  // gone meanwhile
    TopLevelWindow window;
    window.handle = static_cast<int64_t>(children[i]);
    window.visible = reply->map_state == XCB_MAP_STATE_VIEWABLE;
    if (window.visible) {  // nobody asks the class or title of a hidden window
      visible.push_back(children[i]);
      visibleAt.push_back(list.size());
    }
    list.push_back(std::move(window));
  }

  std::vector<std::string> classes;
  const std::vector<xcb_window_t> clients = ClientsOf(visible, &classes);
  std::vector<xcb_get_property_cookie_t> utf8Titles, plainTitles;
  for (xcb_window_t client : clients) {
    utf8Titles.push_back(AskProperty(connection_, client, atoms_->netWmName, atoms_->utf8String));
    plainTitles.push_back(AskProperty(connection_, client, XCB_ATOM_WM_NAME, XCB_ATOM_STRING));
  }
  const std::vector<int32_t> pids = PidsOf(clients);
  for (size_t v = 0; v < clients.size(); ++v) {
    TopLevelWindow& window = list[visibleAt[v]];
    window.className = classes[v];
    auto utf8 = TextOf(connection_, utf8Titles[v]);
    auto plain = TextOf(connection_, plainTitles[v]);
    window.title = utf8 ? *utf8 : plain.value_or("");
    window.pid = pids[v];
    window.hostedWindowsProgram = IsWineProcess(window.pid);
  }
  // X lists the root's children bottom first; the list goes topmost first, as the game's own
  // platform enumerates its windows.
  std::reverse(list.begin(), list.end());
  return list;
}

int32_t X11WindowList::WindowProcessId(int64_t handle) {
  if (!Connect() || handle <= 0 || handle > UINT32_MAX) return 0;
  std::vector<std::string> classes;
  const auto clients = ClientsOf({static_cast<xcb_window_t>(handle)}, &classes);
  return PidsOf(clients).front();
}

std::optional<std::string> X11WindowList::ExecutableName(int32_t pid) {
  // Under Wine the process's first argument is the Windows path of the .exe; elsewhere a
  // Unix path. Either way the name is what follows the last separator.
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  if (!cmdline) return std::nullopt;
  std::string first;
  std::getline(cmdline, first, '\0');
  // Wine rewrites the first argument in place and pads it with blanks.
  first.erase(first.find_last_not_of(' ') + 1);
  if (first.empty()) return std::nullopt;
  const size_t separator = first.find_last_of("/\\");
  return separator == std::string::npos ? first : first.substr(separator + 1);
}

xcb_window_t X11WindowList::TopLevelOf(xcb_window_t window) {
  // The child of the root that holds `window`.
  while (window != XCB_NONE && window != root_) {
    const auto tree = Take<xcb_query_tree_reply_t>(connection_, xcb_query_tree(connection_, window),
                                                   xcb_query_tree_reply);
    if (!tree) return XCB_NONE;
    if (tree->parent == root_) return window;
    window = tree->parent;
  }
  return XCB_NONE;
}

int64_t X11WindowList::ForegroundWindow() {
  if (!Connect()) return 0;
  // A window manager publishes the active window; without one (as under Xvfb) the input
  // focus is the foreground, walked up to its top-level window. Both are asked at once.
  const auto active = AskProperty(connection_, root_, atoms_->netActiveWindow, XCB_ATOM_WINDOW);
  const auto focusCookie = xcb_get_input_focus(connection_);
  const uint32_t activeWindow = NumberOf(connection_, active);
  const auto focus =
      Take<xcb_get_input_focus_reply_t>(connection_, focusCookie, xcb_get_input_focus_reply);
  if (activeWindow != XCB_NONE) return static_cast<int64_t>(TopLevelOf(activeWindow));
  if (!focus || focus->focus == XCB_NONE || focus->focus == XCB_INPUT_FOCUS_POINTER_ROOT) {
    return 0;
  }
  return static_cast<int64_t>(TopLevelOf(focus->focus));
}
