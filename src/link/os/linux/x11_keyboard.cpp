#include "link/os/linux/x11_keyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

namespace {

// Windows virtual-key codes and the keysyms of the keys that produce them. A code may stand for
// several keys (VK_SHIFT is either Shift key).
struct VirtualKeySym {
  int virtualKey;
  KeySym keysym;
};

constexpr VirtualKeySym kNamedKeys[] = {
    {8, XK_BackSpace},     {9, XK_Tab},          {13, XK_Return},        {13, XK_KP_Enter},
    {16, XK_Shift_L},      {16, XK_Shift_R},     {17, XK_Control_L},     {17, XK_Control_R},
    {18, XK_Alt_L},        {18, XK_Alt_R},       {19, XK_Pause},         {20, XK_Caps_Lock},
    {27, XK_Escape},       {32, XK_space},       {33, XK_Prior},         {34, XK_Next},
    {35, XK_End},          {36, XK_Home},        {37, XK_Left},          {38, XK_Up},
    {39, XK_Right},        {40, XK_Down},        {45, XK_Insert},        {46, XK_Delete},
    {91, XK_Super_L},      {92, XK_Super_R},     {106, XK_KP_Multiply},  {107, XK_KP_Add},
    {109, XK_KP_Subtract}, {110, XK_KP_Decimal}, {111, XK_KP_Divide},    {160, XK_Shift_L},
    {161, XK_Shift_R},     {162, XK_Control_L},  {163, XK_Control_R},    {164, XK_Alt_L},
    {165, XK_Alt_R},       {186, XK_semicolon},  {187, XK_equal},        {188, XK_comma},
    {189, XK_minus},       {190, XK_period},     {191, XK_slash},        {192, XK_grave},
    {219, XK_bracketleft}, {220, XK_backslash},  {221, XK_bracketright}, {222, XK_apostrophe},
};

// Ranges that map one to one: digits, letters (the unshifted keysym), keypad digits, F1..F12.
struct VirtualKeyRange {
  int firstVirtualKey;
  KeySym firstKeysym;
  int count;
};

constexpr VirtualKeyRange kKeyRanges[] = {
    {'0', XK_0, 10},
    {'A', XK_a, 26},
    {96, XK_KP_0, 10},
    {kVkF1, XK_F1, 12},
};

constexpr auto kReconnectPause = std::chrono::seconds(1);

}  // namespace

X11Keyboard::X11Keyboard(std::string display, Listening listening)
    : displayName_(std::move(display)), mode_(listening) {}

X11Keyboard::~X11Keyboard() {
  notifier_.reset();
  if (display_) XCloseDisplay(display_);
}

void X11Keyboard::SetChangeAnnouncement(std::function<void()> changed) {
  changed_ = std::move(changed);
}

bool X11Keyboard::AnnouncesChanges() const {
  return changed_ && notifier_ && notifier_->isEnabled() && listening_ &&
         XEventsQueued(display_, QueuedAlready) == 0;
}

void X11Keyboard::EventsArrived() {
  ReadEvents();
  if (changed_) changed_();
}

void X11Keyboard::AnnounceQueuedEvents() {
  if (!notifier_ || !notifier_->isEnabled() || XEventsQueued(display_, QueuedAlready) == 0) return;
  QMetaObject::invokeMethod(
      notifier_.get(), [this] { EventsArrived(); }, Qt::QueuedConnection);
}

bool X11Keyboard::Connect() {
  if (display_) return true;
  const auto now = std::chrono::steady_clock::now();
  if (now < nextConnect_) return false;
  display_ = XOpenDisplay(displayName_.empty() ? nullptr : displayName_.c_str());
  if (!display_) {
    nextConnect_ = now + kReconnectPause;
    return false;
  }
  int event = 0, error = 0, major = 0, minor = 0;
  xtest_ = XTestQueryExtension(display_, &event, &error, &major, &minor);
  rawEvents_ = false;
  if (mode_ == Listening::RawEvents &&
      XQueryExtension(display_, "XInputExtension", &xinputOpcode_, &event, &error)) {
    // 2.1 delivers raw events even while another client grabs the keyboard.
    int wantMajor = 2, wantMinor = 2;
    rawEvents_ = XIQueryVersion(display_, &wantMajor, &wantMinor) == Success;
  }
  MapKeys();
  return true;
}

void X11Keyboard::MapKeys() {
  for (auto& codes : keycodes_) codes.clear();
  const auto add = [this](int virtualKey, KeySym keysym) {
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    if (code != 0) keycodes_[static_cast<size_t>(virtualKey)].push_back(code);
  };
  for (const VirtualKeySym& key : kNamedKeys) add(key.virtualKey, key.keysym);
  for (const VirtualKeyRange& range : kKeyRanges) {
    for (int i = 0; i < range.count; ++i) add(range.firstVirtualKey + i, range.firstKeysym + i);
  }
}

void X11Keyboard::StartListening() {
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XISetMask(bits, XI_RawKeyPress);
  XISetMask(bits, XI_RawKeyRelease);
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
  // Whatever came before is stale; the keymap asked after the selection holds the keys down
  // now, and the events that follow it are applied on top.
  XSync(display_, True);
  QueryKeymap();
  pressedSince_.fill(false);
  listening_ = true;
  // Events the server sends from now on wake the event loop, which takes them in
  // (EventsArrived) before anything waits on the connection.
  if (!notifier_ && QAbstractEventDispatcher::instance() != nullptr) {
    notifier_ =
        std::make_unique<QSocketNotifier>(ConnectionNumber(display_), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(),
                     [this] { EventsArrived(); });
  }
  if (notifier_) notifier_->setEnabled(true);
}

void X11Keyboard::Pause() {
  if (!display_ || !rawEvents_ || !listening_) return;
  unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
  XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
  XFlush(display_);
  listening_ = false;
  if (notifier_) notifier_->setEnabled(false);
}

void X11Keyboard::ReadEvents() {
  // Only what the server has already sent: no round trip.
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
      MapKeys();
      continue;
    }
    XGenericEventCookie* cookie = &event.xcookie;
    if (cookie->type != GenericEvent || cookie->extension != xinputOpcode_) continue;
    if (!XGetEventData(display_, cookie)) continue;
    const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
    const auto code = static_cast<size_t>(raw->detail & 0xFF);
    if (raw->evtype == XI_RawKeyPress) {
      down_[code] = true;
      pressedSince_[code] = true;
    } else if (raw->evtype == XI_RawKeyRelease) {
      down_[code] = false;
    }
    XFreeEventData(display_, cookie);
  }
}

void X11Keyboard::QueryKeymap() {
  char keys[32] = {};
  XQueryKeymap(display_, keys);
  for (size_t code = 0; code < 256; ++code) {
    const bool down = (keys[code / 8] >> (code % 8)) & 1;
    // Without events the best guess of a press is a key found down that was up before.
    if (down && !down_[code]) pressedSince_[code] = true;
    down_[code] = down;
  }
}

void X11Keyboard::Sample(States& states) {
  states.fill(0);
  if (!Connect()) return;
  if (rawEvents_) {
    if (!listening_) StartListening();
    ReadEvents();
  } else {
    QueryKeymap();
  }
  for (size_t key = 1; key < states.size(); ++key) {
    int16_t state = 0;
    for (const uint8_t code : keycodes_[key]) {
      if (down_[code]) state |= kKeyDown;
      if (pressedSince_[code]) state |= kKeyPressedSince;
    }
    states[key] = state;
  }
  pressedSince_.fill(false);
}

void X11Keyboard::SendKey(int32_t virtualKey, bool down, std::optional<bool>) {
  // X has no extended-key flag: the keycode alone says which key it is.
  if (virtualKey <= 0 || virtualKey > 255 || !Connect() || !xtest_) return;
  const auto& codes = keycodes_[static_cast<size_t>(virtualKey)];
  if (codes.empty()) return;
  XTestFakeKeyEvent(display_, codes.front(), down ? True : False, CurrentTime);
  XFlush(display_);
  if (listening_) AnnounceQueuedEvents();
}
