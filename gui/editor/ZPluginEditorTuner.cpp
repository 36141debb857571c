// The panel's "tuner" element: a tuner view with its two analysers, put
// into the descriptor's tuner slot of its source.
#include <memory>

#include "core/ZLock.h"
#include "gui/ZEditorViews.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/editor/ZTunerView.h"
#include "product/CustomPlugin.h"

void ZPluginEditor::KeepStringAnalysers() {
  ZEditorViews* views = plugin_->EditorViews;
  if (views == nullptr) return;
  ZLockRefGuard guard(views->Lock);
  for (int32_t slot = 0; slot < ZEditorViews::kSlots; ++slot) {
    auto* view = dynamic_cast<ZTunerView*>(views->Tuners[slot].get());
    if (view != nullptr && view->Parent() == this) spareStrings_[slot] = view->TakeStringAnalyser();
  }
}

ZControl* ZPluginEditor::BuildTuner(ZDataNode& element, int32_t source) {
  // The previous panel's analyser of this source when there is one: its
  // set-up at the same rate then keeps its arrays, window and plans. The
  // feed cannot reach it until the slot holds the view.
  std::unique_ptr<ZStringTunerAnalyser> strings = std::move(spareStrings_[source - 1]);
  if (strings != nullptr)
    strings->Restart();
  else
    strings = std::make_unique<ZStringTunerAnalyser>();
  auto view = std::make_unique<ZTunerView>(this, ZString(), std::move(strings),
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
  views->UpdateFedTuners();
  return shown;
}
