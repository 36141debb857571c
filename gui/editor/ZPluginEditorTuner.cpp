// The panel's "tuner" element: a tuner view with its two analysers, put
// into the descriptor's tuner slot of its source.
#include <memory>

#include "core/ZLock.h"
#include "gui/ZEditorViews.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/editor/ZTunerView.h"
#include "product/CustomPlugin.h"

ZControl* ZPluginEditor::BuildTuner(ZDataNode& element, int32_t source) {
  auto view = std::make_unique<ZTunerView>(this, ZString(), std::make_unique<ZStringTunerAnalyser>(),
                                           std::make_unique<ZTunerPitchDetector>());
  view->ReadElement(element);
  ZTunerView* shown = view.get();
  ZEditorViews* views = plugin_->EditorViews;
  if (views == nullptr) return view.release();  // a child of the editor all the same
  ZLockRefGuard guard(views->Lock);
  std::unique_ptr<ZEditorView>& slot = views->Tuners[source - 1];
  // The view that was there goes first (its destructor leaves the slot
  // alone once the slot no longer holds it).
  std::unique_ptr<ZEditorView> previous = std::move(slot);
  previous.reset();
  shown->SetSlot(views, source - 1);
  slot = std::move(view);
  return shown;
}
