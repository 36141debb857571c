// State chunks: the plug-in's whole state as one settings document, the
// opaque bytes a host keeps in its project.
#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "params/ZSavedValues.h"
#include "params/ZStoreContext.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZStream.h"

namespace {

ZString StateErrorText(const char* pattern, const ZString& name, const ZException& error) {
  ZFormatter text{ZString(pattern)};
  text.AddString(name);
  text.AddString(error.Message());
  return text.Result();
}

}  // namespace

void ZAudioPlugin::CollectGraphWaitingHostValues(std::vector<ZSavedValues::Entry>& values) const {
  CollectWaitingHostValues(values);
  for (int32_t i = 0; i < ChildPluginCount(); ++i)
    if (const ZAudioPlugin* child = ChildPlugin(i)) child->CollectGraphWaitingHostValues(values);
}

bool ZAudioPlugin::SaveChunk(ZStream& out) {
  try {
    std::vector<ZSavedValues::Entry> waiting;
    CollectGraphWaitingHostValues(waiting);
    const ZSavedValues::Scope saving(waiting);
    ZDataNode node(GetChunkRootName());
    ZStoreContext context;
    context.flags = ZStoreContext::kSaving;
    context.node = &node;
    StoreLock(context, true, true);
    // Serialised in memory first: a writer that fails half way leaves the
    // host's stream untouched, and the host is told that nothing was saved.
    ZBlockStream document;
    node.SaveZbx(document, false);
    out.Write(document.Data(), document.GetSize());
    return true;
  } catch (const ZException& error) {
    ZShowErrorMessage(StateErrorText("Error saving plugin settings for {0}.\n\n{1}", FirstName(), error));
    return false;
  }
}

bool ZAudioPlugin::LoadChunk(const ZBuffer& chunk) {
  try {
    ZBlockStream stream;
    stream.AttachBuffer(chunk);
    // The whole document is read before anything of the state changes:
    // bytes in none of the stored forms, a damaged document, one nested
    // too deeply or too large, or compressed to unfold far beyond the
    // chunk's own size, are refused here and the current state (and its
    // undo history) stays.
    ZDataNode node;
    node.LoadFromStream(stream, chunk.Size());
    ZStoreContext context;
    context.flags = 0;
    context.node = &node;
    StoreLock(context, true, true);
    UpdateUndoControls();
    return true;
  } catch (const ZException& error) {
    const ZString text = StateErrorText("Error loading plugin settings for {0}.\n\n{1}", FirstName(), error);
    if (loadRefusalShown_.exchange(true, std::memory_order_relaxed))
      ZNoOp(text);
    else
      ZShowErrorMessage(text);
    return false;
  }
}
