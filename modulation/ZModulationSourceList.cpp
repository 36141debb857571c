/*
 * Keeps source names and source objects in two parallel vectors, with a map from name to index
 * beside them, and renders a source's block for one voice. A lookup gives an index, and that index
 * then selects the source object, the voice's state and its record. RenderSource leaves the table
 * unchanged and notes in the context's record what the buffer holds.
 */
#include "modulation/ZModulationSourceList.h"

#include "modulation/ZModulationContext.h"
#include "modulation/ZModulationSourceEntry.h"
#include "modulation/ZParameterModulationImpl.h"
#include "platform/vector/ZVectorCopy.h"

int32_t ZModulationSourceList::Add(const ZString& name) { return Add(name, nullptr); }

int32_t ZModulationSourceList::Add(const ZString& name, ZModulationSourceEntry* source) {
  // Both vectors grow together: Source checks an index against the length of names_ before it
  // reads sources_.
  names_.push_back(name);
  sources_.push_back(source);
  // A name given twice keeps its first index.
  index_.Add(name, Count() - 1);
  return Count() - 1;
}

float* ZModulationSourceList::RenderSource(ZModulationContext& context, const ZValueParameter* target, int32_t index,
                                           int32_t n) const {
  ZModulationContext::RenderRecord& record = context.Record(index);
  float* buffer = record.buffer.get();
  const auto length = static_cast<uint16_t>(n);
  if (!context.IsActive(index)) {
    zvec::Zero(buffer, n);
  } else {
    ZModulationSourceEntry* source = Source(index);
    // The length must match as well as the piece: a 64-sample render does not serve a request for
    // 32.
    const bool shared = record.rendered == length && record.piece == context.Piece() && !source->RendersPerTarget();
    if (shared) return buffer;
    source->Render(context, context.SourceState(index), target, buffer, n);
  }
  record.rendered = length;
  record.piece = context.Piece();
  record.size = n;
  return buffer;
}

ZParameterModulation* ZModulationSourceList::CreateModulation(ZValueParameter& parameter, ZParameterHost* owner) {
  // The caller takes ownership; the object keeps a reference to this list, which must outlive it.
  return new ZParameterModulationImpl(*this, parameter, owner);
}

ZString ZModulationSourceList::Name(int32_t index) const {
  return index >= 0 && index < Count() ? names_[static_cast<size_t>(index)] : ZString();
}

int32_t ZModulationSourceList::FindExact(const ZString& name) const {
  const int32_t* found = index_.Find(name);
  return found != nullptr ? *found : -1;
}

int32_t ZModulationSourceList::FindIndex(const ZString& name) const {
  const int32_t found = FindExact(name);
  if (found >= 0) return found;
  constexpr int32_t kPrefixLength = 5;
  // Leaves rest at least one character for At(0); "Note " alone ends here with -1.
  if (name.Length() <= kPrefixLength) return -1;
  if (name.CompareNoCase(0, ZString("Note "), 0, kPrefixLength) != 0) return -1;
  ZString rest = name.Mid(kPrefixLength, name.Length() - kPrefixLength);
  const char16_t first = rest.At(0);
  if (first >= u'a' && first <= u'z') {
    rest.MakeUnique();
    rest.MutableData()[0] = static_cast<char16_t>(first - u'a' + u'A');
  }
  return FindExact(rest);
}
