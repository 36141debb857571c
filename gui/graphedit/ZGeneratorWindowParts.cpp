/*
 * Builds panels, walks the control tree up to its root or down to a named control, and queues the
 * generator's edit event unless one is already waiting.
 */
#include "gui/graphedit/ZGeneratorWindowParts.h"

#include <vector>

#include "gui/standard/ZPanel.h"

namespace generator_window {

ZPanel* Framed(ZControl& parent, const char* name, const char* caption, const char* help) {
  constexpr int32_t kFramedCaption = 2;
  auto* panel = new ZPanel(&parent, ZString(name), true);
  panel->SetCaption(ZString(caption), kFramedCaption);
  if (help != nullptr) panel->HelpText = ZString(help);
  return panel;
}

ZControl* ContextRoot(ZControl* panel) {
  ZControl* root = panel;
  while (root != nullptr && root->Parent() != nullptr) root = root->Parent();
  return root;
}

ZControl* FindDescendant(const ZControl& root, const char* name) {
  const ZString wanted(name);
  // The root itself is not tested. All children of a visited control are compared before any of
  // them is opened, so a direct child of the root wins over a deeper control of the same name.
  std::vector<const ZControl*> open{&root};
  while (!open.empty()) {
    const ZControl* c = open.back();
    open.pop_back();
    for (ZControl* child : c->Children()) {
      if (child->Name() == wanted) return child;
      open.push_back(child);
    }
  }
  return nullptr;
}

void PostEditNotice(ZSignalGenerator& generator) {
  ZEvent<ZSignalGeneratorPayload>& event = generator.Event(ZSignalGenerator::kEditNotificationEvent);
  ZGlobalLock lock;
  if (event.ListenerCount() == 0 || event.PendingCount() > 0) return;
  ZSignalGeneratorPayload payload{nullptr, &generator, 0};
  event.ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
}

}  // namespace generator_window
