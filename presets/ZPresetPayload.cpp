#include "presets/ZPresetPayload.h"

#include <algorithm>

#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "core/ZBuffer.h"

void ReadPresetPayload(const ZDataNode& preset, ZDataNode& out) {
  const ZVariant& value = preset.Value();
  int64_t stored = 0;
  if (value.GetType() == ZVariant::kBuffer && value.GetBuffer() != nullptr)
    stored = value.GetBuffer()->Size();
  else if (value.GetType() == ZVariant::kText)
    stored = value.GetString().Length();
  const int64_t bound = ZDocumentLimits::MaxUnfoldedBytes(stored);
  ZBlockStream unfolded;
  // One byte past the bound tells an over-long payload from one that fits
  // exactly, without unfolding the rest of it.
  if (!value.IsEmpty() && value.GetType() >= ZVariant::kText) {
    const int64_t written = value.CopyBufferToStream(unfolded, true, true, bound + 1);
    if (written > bound) ZDocumentLimits::RaiseUnfoldsTooFar(stored);
  }
  unfolded.Seek(0, kSeekStart);
  out.LoadFromStream(unfolded, unfolded.GetSize());
}
