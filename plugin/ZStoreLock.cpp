// The locked store of a whole plug-in, a child's store inside its parent's
// document, and the after-load steps.
#include "plugin/ZStoreLock.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/ZEditorSizing.h"
#include "gui/ZPluginEditorWindow.h"
#include "params/ZParameter.h"
#include "params/ZStoreContext.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginInterface.h"
#include "plugin/ZParameterLock.h"
#include "plugin/ZStoreRefusal.h"
#include "settings/ZSettingsNode.h"

ZStoreFlagGuard::ZStoreFlagGuard(ZAudioPlugin& plugin) : plugin_(plugin), previous_(plugin.StoreInProgress) {
  plugin_.StoreInProgress = true;
}

ZStoreFlagGuard::~ZStoreFlagGuard() { plugin_.StoreInProgress = previous_; }

ZStoreDepthGuard::ZStoreDepthGuard(ZAudioPlugin* plugin) : root_(ZAudioPlugin::EnterStoreDepth(plugin)) {}

ZStoreDepthGuard::~ZStoreDepthGuard() {
  if (root_ != nullptr && root_->StoreDepth > 0) --root_->StoreDepth;
}

ZAutomationHold::ZAutomationHold(ZAudioPluginBase& plugin, bool active) : plugin_(active ? &plugin : nullptr) {
  if (plugin_ != nullptr) plugin_->RaiseAutomationSending();
}

void ZAutomationHold::Release() {
  if (plugin_ == nullptr) return;
  plugin_->LowerAutomationSending();
  plugin_ = nullptr;
}

ZParameterLockCapture::ZParameterLockCapture(ZAudioPlugin& plugin, ZAudioPlugin& root, bool active) {
  if (!active) return;
  own_ = plugin.GetParameterLock();
  if (own_ != nullptr) own_->BeginStore();
  if (&root != &plugin) {
    root_ = root.GetParameterLock();
    if (root_ != nullptr) {
      try {
        root_->BeginStore();
      } catch (...) {
        root_ = nullptr;
        Release();
        throw;
      }
    }
  }
}

ZParameterLockCapture::~ZParameterLockCapture() {
  try {
    Release();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("StoreLock");
  }
}

void ZParameterLockCapture::Release() {
  ZParameterLock* own = own_;
  ZParameterLock* root = root_;
  own_ = root_ = nullptr;
  if (own != nullptr) own->EndStore();
  if (root != nullptr) root->EndStore();
}

// Anything the restore itself meets is dropped: the refusal is what the
// caller hears about.
void ZAudioPlugin::RestoreSnapshot(ZDataNode& snapshot) {
  try {
    ZStoreContext reading;
    reading.flags = ZStoreContext::kHashPrefix;
    reading.node = &snapshot;
    Store(reading);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("StoreLock");
  }
}

ZAudioPlugin* ZAudioPlugin::EnterStoreDepth(ZAudioPlugin* plugin) {
  if (plugin == nullptr) return nullptr;
  ZAudioPlugin* root = plugin->RootPlugin();
  if (root->StoreDepth == 0) root->LoadNotes.clear();
  ++root->StoreDepth;
  return root;
}

namespace {

// A read's hold on the plug-in's set-up (ZAudioPlugin::HoldSetup): what the
// load asks for (the oversampling, the store's own set-up, every level's
// after-load step) runs once, in the load's own after-load step or when
// the hold ends.
class ZLoadSetupHold {
 public:
  ZLoadSetupHold(ZAudioPlugin& plugin, bool reading) : plugin_(reading ? &plugin : nullptr) {
    if (plugin_ != nullptr) plugin_->HoldSetup();
  }
  ~ZLoadSetupHold() {
    if (plugin_ == nullptr) return;
    try {
      plugin_->ReleaseSetup();
    } catch (const ZException&) {
    } catch (...) {
      ZReportSystemException("StoreLock");
    }
  }
  ZLoadSetupHold(const ZLoadSetupHold&) = delete;
  ZLoadSetupHold& operator=(const ZLoadSetupHold&) = delete;

 private:
  ZAudioPlugin* plugin_;
};

}  // namespace

void ZAudioPlugin::StoreLock(const ZStoreContext& context, bool resetUndo, bool runAfterLoad) {
  const bool reading = !context.IsSaving();
  ZAudioPlugin& root = *RootPlugin();
  ZLoadSetupHold setupHold(*this, reading);
  std::exception_ptr refusal;
  SharedState->replacementLog = ZString();
  if (reading && !NoPreLoadHook) PreLoadHook();
  {
    ZStoreFlagGuard inProgress(*this);
    ZStoreDepthGuard depth(reading ? this : nullptr);

    // Every waiting thread of the plug-in takes its locks in this order.
    ZAudioPlugin& owner = InheritedKind ? root : *this;
    std::optional<ZLockRefGuard> processing;
    std::optional<ZLockRefGuard> settings;
    std::optional<ZLockRefGuard> table;
    if (reading) {
      processing.emplace(owner.ProcessingLock());
      settings.emplace(owner.SettingsLock());
      table.emplace(owner.ParameterLock());
      ForgetHostValuesBeforeLoad(context.node->IsPresetDocument());
    }

    // A read rebuilds the rows, and the rebuilt rows take the loaded values
    // as sent: the values the host last heard of go back to them, so that
    // the after-load tells the host what the load changed.
    // One sorted array rather than a hash map: a load builds it once and
    // looks every row up once, and a node per row cost more than the search.
    std::vector<std::pair<const ZParameter*, double>> sentBefore;
    if (reading) {
      sentBefore.reserve(static_cast<size_t>(TableSize()));
      for (int32_t i = 0; i < TableSize(); ++i) sentBefore.emplace_back(Row(i).parameter, Row(i).lastSent);
      // Stable, so that a parameter in two rows keeps its first row's value.
      std::stable_sort(sentBefore.begin(), sentBefore.end(),
                       [](const auto& a, const auto& b) { return std::less<const ZParameter*>()(a.first, b.first); });
    }

    const bool wasSuspended = UpdatesSuspended();
    if (reading) SetUpdatesSuspended(true);
    bool clearedRoot = false;
    // The state before a read, put back when the read meets a document that
    // the settings loader refuses (too deep, too large): such a refusal
    // reaches the caller, and nothing of the refused state stays.
    std::unique_ptr<ZDataNode> snapshot;
    try {
      // A load keeps its own edits from the host (the after-load tells it
      // what changed). A save edits nothing, and holds no host value back:
      // the audio thread applies every value in the block it came for,
      // whatever a save beside it is doing.
      ZAutomationHold sending(*this, reading);
      // The locked parameters keep their values across a preset (an undo
      // step, a randomized setting); a state brings back what it stored.
      ZParameterLockCapture capture(*this, root, reading && context.node->IsPresetDocument());
      try {
        if (reading && !resetUndo && root.IsRoot) {
          root.RecordUndoBeforeLoad();
          root.IsRoot = false;
          clearedRoot = true;
        }
        if (reading) {
          snapshot = std::make_unique<ZDataNode>(SettingsTag());
          ZStoreContext writing;
          writing.flags = ZStoreContext::kSaving | ZStoreContext::kHashPrefix | ZStoreContext::kInMemory;
          writing.node = snapshot.get();
          Store(writing);
        }
        // Only a read changes what the processing runs on: a save (every
        // host autosave) must not reset filters, delays and envelopes.
        if (reading) SetupPending = true;
        StoreState(context);
        if (reading) ZMIDIProcessorBase::Reset();
      } catch (const ZException& e) {
        // A save that failed part way must not pass for a whole state: the
        // caller hears of it and hands nothing on.
        if (!reading || e.Code() == zplugin::kRefusedDocument) refusal = std::current_exception();
      } catch (...) {
        if (reading)
          ZReportSystemException("StoreLock");
        else
          refusal = std::current_exception();
      }
      if (refusal && snapshot) RestoreSnapshot(*snapshot);
      if (clearedRoot) root.IsRoot = true;
      clearedRoot = false;
      capture.Release();
      sending.Release();
    } catch (...) {
      if (clearedRoot) root.IsRoot = true;
      if (reading) SetUpdatesSuspended(wasSuspended);
      throw;
    }
    if (reading) {
      SetUpdatesSuspended(wasSuspended);
      if (!wasSuspended) {
        try {
          ReindexParameters(true);
        } catch (const ZException&) {
        } catch (...) {
          ZReportSystemException("StoreLock");
        }
      }
      for (int32_t i = 0; i < TableSize(); ++i) {
        const ZParameter* parameter = Row(i).parameter;
        const auto found = std::lower_bound(
            sentBefore.begin(), sentBefore.end(), parameter,
            [](const auto& entry, const ZParameter* p) { return std::less<const ZParameter*>()(entry.first, p); });
        if (found != sentBefore.end() && found->first == parameter) Row(i).lastSent = found->second;
      }
      // What a host query read while a host value waited for the row is
      // answered from the loaded value now.
      if (!IsEmbedded())
        for (int32_t i = 0; i < TableSize(); ++i) Published().PublishHeld(i, Row(i).parameter->GetNormalized());
    }
  }
  if (refusal) {
    AddToParameterReplacementLog(false, nullptr);
    std::rethrow_exception(refusal);
  }
  if (reading && resetUndo) UndoHistory().Clear(false, true);
  if (reading && runAfterLoad) {
    if (ParentPlugin != nullptr) {
      bool ancestorLoading = false;
      for (ZAudioPlugin* p = ParentPlugin; p != nullptr; p = p->ParentPlugin) ancestorLoading |= p->StoreInProgress;
      if (root.Initialised && !ancestorLoading) AfterLoad();
    } else if (Initialised) {
      AfterLoad();
    }
  }
  AddToParameterReplacementLog(false, nullptr);
}

namespace {

// Whether the parameter belongs to the plug-in or to one below it.
bool OwnedWithin(const ZParameterBase& parameter, const ZAudioPlugin& plugin) {
  for (auto* p = dynamic_cast<const ZAudioPlugin*>(parameter.Owner()); p != nullptr; p = p->ParentPlugin)
    if (p == &plugin) return true;
  return false;
}

// The parameters a preset keeps (the parameter lock's targets) are not set
// by it.
bool KeptByPreset(const ZParameterBase& parameter, ZParameterLock* own, ZParameterLock* root) {
  for (const ZParameterLock* lock : {own, root})
    if (lock != nullptr && lock->Enabled && lock->IsLinkTarget(&parameter)) return true;
  return false;
}

// A row whose parameter is gone already (a graph load deletes slots before
// the table is rebuilt) is not asked anything of it.
void ForgetHostValuesOfRows(ZAudioPlugin& plugin, ZParameterLock* own, ZParameterLock* root, bool preset) {
  for (int32_t i = 0; i < plugin.TableSize(); ++i) {
    const ZParameterBase* parameter = plugin.HostParameterAt(i);
    if (!preset || parameter == nullptr || !KeptByPreset(*parameter, own, root)) plugin.ForgetWaitingHostValue(i);
  }
  for (int32_t c = 0; c < plugin.ChildPluginCount(); ++c)
    if (ZAudioPlugin* child = plugin.ChildPlugin(c)) ForgetHostValuesOfRows(*child, own, root, preset);
}

}  // namespace

// A load sets every row of this plug-in and of those below it (a preset
// all but the parameters it keeps): a host value still waiting for one of
// them was set before the load, so it goes, rather than overwrite the
// loaded value at the next block. Rows of the plug-ins above that show
// these parameters lose theirs too. A host value posted from here on is
// newer and stays. The load's locks are held.
void ZAudioPlugin::ForgetHostValuesBeforeLoad(bool preset) {
  ZParameterLock* own = GetParameterLock();
  ZParameterLock* root = RootPlugin() != this ? RootPlugin()->GetParameterLock() : nullptr;
  ForgetHostValuesOfRows(*this, own, root, preset);
  for (ZAudioPlugin* above = ParentPlugin; above != nullptr; above = above->ParentPlugin)
    for (int32_t i = 0; i < above->TableSize(); ++i) {
      const ZParameterBase* parameter = above->HostParameterAt(i);
      if (parameter != nullptr && OwnedWithin(*parameter, *this) && (!preset || !KeptByPreset(*parameter, own, root)))
        above->ForgetWaitingHostValue(i);
    }
}

void ZAudioPlugin::StoreLocked(const ZStoreContext& context) {
  ZDataNode* top = context.node;
  while (top->Parent() != nullptr) top = top->Parent();
  if ((top->Flags() & ZDataNode::kModeFlag) != 0) {
    StoreLock(context, true, true);
    return;
  }
  // A child stored inside a preset stores its complete state, settings
  // included.
  const uint8_t flags = top->Flags();
  top->SetFlags(static_cast<uint8_t>(flags & ~ZDataNode::kPresetFlag));
  try {
    StoreLock(context, true, true);
  } catch (...) {
    top->SetFlags(static_cast<uint8_t>((top->Flags() & ~ZDataNode::kPresetFlag) | (flags & ZDataNode::kPresetFlag)));
    throw;
  }
  top->SetFlags(static_cast<uint8_t>((top->Flags() & ~ZDataNode::kPresetFlag) | (flags & ZDataNode::kPresetFlag)));
}

void ZAudioPlugin::AfterLoad() {
  if (!RootPlugin()->Initialised) return;
  // The load's own plug-in runs the one set-up its hold recorded (with the
  // latency report, when the load asked for one); a level below it records
  // its set-up there.
  if (SetupHolds > 0) {
    const int32_t holds = SetupHolds;
    SetupHolds = 0;
    RunWantedSetup();
    SetupHolds = holds;
  } else {
    Setup();
  }
  OnGUISetupRequest.ExecutePendingEvent();
  if (ZAudioPluginInterface* host = HostInterface()) host->CheckLatencyInAnyCase();
  ZAudioPluginInterface::SendAllAutomation(*this);
  for (int32_t i = 0; i < TableSize(); ++i) Row(i).lastSent = Row(i).parameter->GetNormalized();
  if (HasEditor() && SharedState->editorOpen && EditorSizePending) {
    ApplyEditorSize(false);
    EditorSizePending = false;
  }
}

void ZAudioPlugin::ApplyEditorSize(bool clampToMinimum) {
  auto* window = dynamic_cast<ZEditorSizing*>(EditorWindow.get());
  if (window == nullptr || StoredEditorSize.width <= 0 || StoredEditorSize.height <= 0) return;
  const double scale = window->GuiScale();
  // Halves go to the even neighbour.
  int32_t w = static_cast<int32_t>(std::nearbyint(StoredEditorSize.width * scale));
  int32_t h = static_cast<int32_t>(std::nearbyint(StoredEditorSize.height * scale));
  if (clampToMinimum) {
    w = std::max(w, window->MinimumWidth());
    h = std::max(h, window->MinimumHeight());
  }
  const ZScreenArea area = window->WorkArea();
  w = std::min(w, area.right - area.left + 1);
  h = std::min(h, area.bottom - area.top + 1);
  window->RequestSize(w, h);
  EditorSizePending = false;
}
