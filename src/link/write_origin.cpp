/*
 * Keeps, per thread, a stack of open scopes and the latest user input, and answers from them which
 * origin and action number a write made now belongs to. A constructor pushes a frame and its
 * destructor pops the top one, so scopes must close in the reverse order of opening. Current
 * prefers the stack and falls back on the latest input. One counter numbers both, so a fresh scope
 * and an input do not share a number.
 */
#include "link/write_origin.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct Frame {
  WriteOrigin origin;
  size_t base;  // the frame that names the writes made while this one is innermost
  uint64_t action;
};

struct Listener {
  OriginScope::ActionEnd callback;
  void* listener;
};

struct OriginState {
  std::vector<Frame> frames;
  std::optional<WriteOrigin> latestInput;
  uint64_t latestInputAction = 0;
  uint64_t nextAction = 1;
  std::vector<Listener> listeners;
};

OriginState& State() {
  thread_local OriginState state;
  return state;
}

bool StartsAfresh(OriginKind kind) {
  return kind == OriginKind::Lock || kind == OriginKind::Hotkey;
}

}  // namespace

OriginScope::OriginScope(WriteOrigin origin) {
  OriginState& s = State();
  const size_t index = s.frames.size();
  const bool fresh = s.frames.empty() || StartsAfresh(origin.kind);
  // With a Control scope at index 0, a Lock opened inside it gets base 1 and a new action number;
  // a Control opened inside that lock inherits base 1 and the lock's number.
  const size_t base = fresh ? index : s.frames.back().base;
  s.frames.push_back({std::move(origin), base, fresh ? s.nextAction++ : s.frames[base].action});
}

OriginScope::~OriginScope() {
  OriginState& s = State();
  s.frames.pop_back();
  if (!s.frames.empty()) return;
  // A copy: a listener may add or remove listeners.
  const std::vector<Listener> listeners = s.listeners;
  for (const Listener& l : listeners) l.callback(l.listener);
}

const WriteOrigin* OriginScope::Current(uint64_t* action) {
  OriginState& s = State();
  if (!s.frames.empty()) {
    const Frame& naming = s.frames[s.frames.back().base];
    if (action) *action = naming.action;
    return &naming.origin;
  }
  if (s.latestInput) {
    if (action) *action = s.latestInputAction;
    return &*s.latestInput;
  }
  if (action) *action = 0;
  return nullptr;
}

void OriginScope::SetLatestInput(WriteOrigin origin) {
  OriginState& s = State();
  s.latestInput = std::move(origin);
  s.latestInputAction = s.nextAction++;
}

void OriginScope::ClearLatestInput() {
  State().latestInput.reset();
}

void OriginScope::AddActionEndListener(ActionEnd callback, void* listener) {
  State().listeners.push_back({callback, listener});
}

void OriginScope::RemoveActionEndListener(void* listener) {
  auto& listeners = State().listeners;
  std::erase_if(listeners, [listener](const Listener& l) { return l.listener == listener; });
}
