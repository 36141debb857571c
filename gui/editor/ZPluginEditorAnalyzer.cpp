// The panel's "analyzer" element: a spectrum analyzer for the plug-in's
// tap of its source and a graph view that shows it. The analyzer lives in
// the descriptor's analyzer slot of that source (so it outlives an editor
// session, as the tap needs) and replaces the one there; the tap is
// pointed at it under the hub's lock before the previous one goes, so the
// audio thread never feeds a deleted analyzer.
#include <memory>

#include "analysis/ZAnalyzerHub.h"
#include "analysis/ZSpectrumAnalyzer.h"
#include "analysis/display/ZAnalyzerGraphs.h"
#include "core/ZLock.h"
#include "gui/ZEditorViews.h"
#include "gui/editor/ZAnalyzerSlotView.h"
#include "gui/editor/ZPluginEditor.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "product/CustomPlugin.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBase64.h"
#include "system/ZBlockStream.h"

ZControl* ZPluginEditor::BuildAnalyzer(ZDataNode& element, int32_t source) {
  InstallAnalyzerGraphs();
  auto slot = std::make_unique<ZAnalyzerSlotView>();
  ZSpectrumAnalyzer& analyzer = slot->Analyzer;
  analyzer.Alpha = analyzer.AlphaDefault = 0.75f;
  analyzer.Capabilities = static_cast<uint8_t>((analyzer.Capabilities & 0xC9) | 0x24);
  // The element's text is the analyzer's stored settings (base64, "$"
  // first or not); a layout without it gives them as the element's own
  // keys.
  const ZString stored = element.Value().GetString();
  if (!stored.IsEmpty()) {
    ZBlockStream bytes;
    Base64Decode(bytes, stored, stored.At(0) == u'$');
    bytes.Seek(0, kSeekStart);
    ZDataNode settings;
    settings.LoadFromStream(bytes);
    analyzer.Store(ZStoreContext{0, &settings});
  } else {
    analyzer.Store(ZStoreContext{0, &element});
  }
  // The element's "source" names the tap; the store would read it as the
  // analyzer's own input choice, which starts at 2.
  analyzer.Source = 2;

  ZAnalyzerHub* hub = plugin_->AnalyzerHub;
  ZEditorViews* views = plugin_->EditorViews;
  // Sized for the plug-in's rate before the audio thread can see it.
  if (hub != nullptr) analyzer.Attach(&plugin_->ProcessingLock(), plugin_->HostSampleRate);
  std::unique_ptr<ZEditorView> previous;
  {
    std::unique_ptr<ZLockRefGuard> tapLock;
    if (hub != nullptr) {
      tapLock = std::make_unique<ZLockRefGuard>(hub->Lock);
      hub->Taps[source - 1].Analyzer = &analyzer;
      slot->Hub = hub;
      slot->Tap = source - 1;
    }
    if (views != nullptr) {
      ZLockRefGuard guard(views->Lock);
      previous = std::move(views->AnalyzerViews[source - 1]);
      views->AnalyzerViews[source - 1] = std::move(slot);
    }
  }
  previous.reset();

  auto* view = new ZGraphEditor(this, ZString("Analyzer"));
  // A display: the pointer passes through to the panel below.
  view->TakesMouseInput = false;
  if (views != nullptr) {
    auto* shown = static_cast<ZAnalyzerSlotView*>(views->AnalyzerViews[source - 1].get());
    shown->Analyzer.AttachGraphView(*view);
  } else {
    // No descriptor to keep it: the analyzer goes with this editor's view.
    analyzer.AttachGraphView(*view);
    ownedAnalyzers_.push_back(std::move(slot));
  }
  return view;
}
