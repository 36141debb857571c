// A control's key shortcuts: listeners bound to a key and a modifier
// combination. The routing posts a key-down to it and asks it about
// key-ups; preview listeners are served on the way down to the focused
// control, the others after the focused control left the key alone.
//
//   matching     a listener's preview mark equals the payload's, its key
//                the key, and its modifiers either equal the modifier byte
//                (exact) or are all held in it (at least)
//   Post         the modifier byte loses its mouse-button bits; when a
//                listener matches, the payload is queued once (the key
//                counts as handled once, however many listeners match) on
//                the target list and true is answered; nothing is queued
//                otherwise
//   HasMatch     the same test on the modifier byte as it came (button bits
//                kept): the routing's question for a key-up
//   delivery     at the list's next run every listener that matches the
//                payload then runs, in order, with its user value copied
//                into the payload; one that raises does not stop the next
//
// Listener records and queued payloads change under the global lock;
// listeners run without it, on the user-interface thread.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/ZEvent.h"

class ZControl;

struct ZShortcutNotice {
  ZPendingEventList* list = nullptr;
  ZControl* control = nullptr;
  int64_t zero = 0;
  uint32_t key = 0;
  uint8_t modifiers = 0;
  int32_t x = 0;
  int32_t y = 0;
  uint8_t preview = 0;
  int32_t userKind = 0;
  int64_t userValue = 0;
};

class ZShortcutEvent : public ZEvent<ZShortcutNotice> {
 public:
  // The mouse-button bits of a modifier byte, which a key-down ignores.
  static constexpr uint8_t kButtonBits = 0x07;

  ZShortcutEvent() = default;
  ~ZShortcutEvent() override;

  template <typename R>
  void AddShortcut(R* receiver, void (std::type_identity_t<R>::*handler)(ZShortcutNotice*), uint32_t key,
                   uint8_t modifiers, bool atLeast = false, bool preview = false, int64_t userValue = 0) {
    static_assert(std::is_base_of_v<ZEventReceiver, R>, "listeners derive from ZEventReceiver");
    Binding::Target target{receiver, reinterpret_cast<ZEventListener::Handler>(handler), &InvokeTarget<R>};
    AddBinding(target, key, modifiers, atLeast, preview, userValue);
  }

  bool Post(ZPendingEventList* target, ZShortcutNotice payload);
  bool HasMatch(uint32_t key, uint8_t modifiers, bool preview) const;

  void DisconnectReceiver(ZEventReceiver* receiver) override;
  int32_t ShortcutCount() const;

 private:
  // One listener: the base event calls it with every payload delivered,
  // and it calls its receiver when the payload matches.
  class Binding final : public ZEventReceiver {
   public:
    struct Target {
      ZEventReceiver* receiver;
      ZEventListener::Handler handler;
      ZEventListener::Invoker invoker;
    };
    Binding(const Target& t, uint32_t k, uint8_t m, bool least, bool prev, int64_t value)
        : target(t), key(k), modifiers(m), atLeast(least), preview(prev), userValue(value) {}
    bool Matches(uint32_t k, uint8_t m, bool p) const {
      return preview == p && key == k && (atLeast ? (m & modifiers) == modifiers : m == modifiers);
    }
    void Deliver(ZShortcutNotice* payload);

    Target target;
    uint32_t key;
    uint8_t modifiers;
    bool atLeast;
    bool preview;
    int64_t userValue;
  };

  template <typename R>
  static void InvokeTarget(ZEventReceiver* receiver, ZEventListener::Handler handler, void* payload) {
    using Typed = void (R::*)(ZShortcutNotice*);
    (static_cast<R*>(receiver)->*reinterpret_cast<Typed>(handler))(static_cast<ZShortcutNotice*>(payload));
  }
  void AddBinding(const Binding::Target& target, uint32_t key, uint8_t modifiers, bool atLeast, bool preview,
                  int64_t userValue);
  bool AnyMatch(uint32_t key, uint8_t modifiers, bool preview) const;

  std::vector<std::unique_ptr<Binding>> bindings_;
};
