/*
 * Narrows key notices to the listeners bound to that key and modifier state. Each binding is
 * itself a listener of the base event: Post tests for a match before queueing, and Deliver tests
 * again for its own binding on delivery. The bindings and the base's listener records must change
 * together, under the global lock.
 */
#include "gui/controls/ZShortcutEvent.h"

#include <algorithm>

#include "core/ZLock.h"

ZShortcutEvent::~ZShortcutEvent() {
  {
    ZGlobalLock lock;
    for (const std::unique_ptr<Binding>& b : bindings_) b->target.receiver->RemoveEvent(this);
    // The bindings forget this event before they go, so none of them calls
    // back into it while it is being destroyed.
    Detach();
  }
  // Runs after the locked block, once Detach has cut the bindings' links to this event.
  bindings_.clear();
}

void ZShortcutEvent::AddBinding(const Binding::Target& target, uint32_t key, uint8_t modifiers, bool atLeast,
                                bool preview, int64_t userValue) {
  ZGlobalLock lock;
  auto binding = std::make_unique<Binding>(target, key, modifiers, atLeast, preview, userValue);
  AddListener(binding.get(), &Binding::Deliver);
  // The receiver's destructor disconnects it from this event.
  target.receiver->AddEvent(this);
  // Moving the unique_ptr leaves the binding at the same address, so the pointer registered with
  // the base stays valid.
  bindings_.push_back(std::move(binding));
}

void ZShortcutEvent::Binding::Deliver(ZShortcutNotice* payload) {
  payload->modifiers &= static_cast<uint8_t>(~kButtonBits);
  if (!Matches(payload->key, payload->modifiers, payload->preview != 0)) return;
  payload->userKind = 0;
  // Written just before the call, so each handler sees the value given with its own shortcut.
  payload->userValue = userValue;
  target.invoker(target.receiver, target.handler, payload);
}

bool ZShortcutEvent::AnyMatch(uint32_t key, uint8_t modifiers, bool preview) const {
  for (const std::unique_ptr<Binding>& b : bindings_)
    if (b->Matches(key, modifiers, preview)) return true;
  return false;
}

bool ZShortcutEvent::Post(ZPendingEventList* target, ZShortcutNotice payload) {
  ZGlobalLock lock;
  if (bindings_.empty()) return false;
  payload.modifiers &= static_cast<uint8_t>(~kButtonBits);
  if (!AnyMatch(payload.key, payload.modifiers, payload.preview != 0)) return false;
  return ExecuteDeferred(target, &payload);
}

bool ZShortcutEvent::HasMatch(uint32_t key, uint8_t modifiers, bool preview) const {
  ZGlobalLock lock;
  return AnyMatch(key, modifiers, preview);
}

int32_t ZShortcutEvent::ShortcutCount() const {
  ZGlobalLock lock;
  return static_cast<int32_t>(bindings_.size());
}

void ZShortcutEvent::DisconnectReceiver(ZEventReceiver* receiver) {
  ZGlobalLock lock;
  // A binding of this event going (its own destructor) only leaves the
  // base's records.
  for (const std::unique_ptr<Binding>& b : bindings_)
    if (b.get() == receiver) {
      ZEvent<ZShortcutNotice>::DisconnectReceiver(receiver);
      return;
    }
  bool removed = false;
  for (auto it = bindings_.begin(); it != bindings_.end();) {
    if ((*it)->target.receiver != receiver) {
      ++it;
      continue;
    }
    // The base's record goes first, because the erase destroys the binding it refers to. The loop
    // continues past a match, since one receiver may hold several shortcuts.
    ZEvent<ZShortcutNotice>::DisconnectReceiver(it->get());
    it = bindings_.erase(it);
    removed = true;
  }
  if (removed) receiver->RemoveEvent(this);
}
