// The set document's format: file names, compaction, shared attributes and
// reading a preset's settings.
#include "core/ZFormatter.h"
#include "presets/ZPresetManager.h"
#include "presets/ZPresetPayload.h"
#include "system/ZBlockStream.h"
#include "system/ZFile.h"
#include "system/ZModule.h"

namespace {

bool HasNameNoCase(const ZDataNode& node, const char* name) { return ZCompareNamesNoCase(node.Name(), ZString(name)) == 0; }

ZString Joined(const ZString& a, const char* b) {
  ZString text = a;
  text.Append(ZString(b));
  return text;
}

ZDataNode* FirstDirectoryNamed(const ZDataNode& parent, const char* name) {
  return parent.FindSubItemWithAttribute(ZString("Directory"), ZString("Name"), ZVariant(name));
}

// Moves the node's sub-items, in order, to the end of target's (deep
// copies: sub-items are linked to one parent for life), then deletes it.
void DissolveInto(ZDataNode& target, ZDataNode& node) {
  // The originals stay linked in the node while they are copied, which keeps q->Next() valid; they
  // go with the node afterwards.
  for (ZDataNode* q = node.SubItems().First(); q != nullptr; q = q->Next()) target.AppendSubItem(q->Name())->Assign(*q);
  node.RemoveAndDelete();
}

// The plain preset turned compact in place.
void CompactPreset(ZDataNode& preset) {
  // Name, info and the two markers are read before Clear() wipes them. They are put back on the
  // element so that lists can show the preset without unfolding its value.
  const ZString name = preset.GetAttributeText(ZHashedName("name"), ZString());
  const ZString info = preset.GetAttributeText(ZHashedName("info"), ZString());
  const bool favourite = preset.HasAttribute(ZHashedName("Favourite"));
  const bool exchange = preset.HasAttribute(ZHashedName("ExchangeIndex"));
  ZBlockStream plain;
  // Saves the complete element, attributes included, so it has to happen before Clear().
  preset.SaveZbx(plain, false);
  const ZString elementName = preset.Name();
  preset.Clear();
  preset.SetName(elementName);
  preset.SetAttribute(ZHashedName("name"), ZVariant(name));
  if (!info.IsEmpty()) preset.SetAttribute(ZHashedName("info"), ZVariant(info));
  preset.SetAttribute(ZHashedName("compressed"), ZVariant("1"));
  // Only the presence of these two markers is carried over: they get fixed values here, while the
  // original values remain in the saved payload.
  if (favourite) preset.SetAttribute(ZHashedName("Favourite"), ZVariant("1"));
  if (exchange) preset.SetAttribute(ZHashedName("ExchangeIndex"), ZVariant("0"));
  preset.SetBinaryValue(plain.Data(), plain.GetSize(), true);
}

// Depth first in document order; false when a nameless preset with
// content stops the pass. A preset's own sub-items are its owner's
// settings and are not walked into. Documents are at most ZDocumentLimits::kMaxDepth
// deep, so the recursion is bounded.
bool CompactBelow(ZDataNode& node, int32_t& converted) {
  ZDataNode* q = node.SubItems().First();
  while (q != nullptr) {
    // Fetched first because q may be deleted below.
    ZDataNode* next = q->Next();
    if (HasNameNoCase(*q, "preset")) {
      if (!q->HasAttribute(ZHashedName("name"))) {
        // A nameless preset that is empty is dropped without being counted; one with attributes or
        // sub-items ends the whole pass.
        if (q->Attributes().Count() > 0 || q->SubItems().Count() > 0) return false;
        q->RemoveAndDelete();
      } else if (!q->HasAttribute(ZHashedName("compressed"))) {
        CompactPreset(*q);
        ++converted;
      }
    } else if (!CompactBelow(*q, converted)) {
      return false;
    }
    q = next;
  }
  return true;
}

}  // namespace

ZString ZPresetManager::GetSetFileName() const { return Joined(setName_, ".presets"); }

ZString ZPresetManager::GetSetFilePath() const {
  // An explicitly set path wins over the one derived from the set name.
  if (!setFilePath_.IsEmpty()) return setFilePath_;
  return ZModule::GetDataPath_File_UserRoot(GetSetFileName());
}

ZString ZPresetManager::GetLegacyFilePath() const {
  // A set with an explicit path has no legacy file, which the empty text tells the caller.
  if (!setFilePath_.IsEmpty()) return ZString();
  // No dot is put in between: a set named "Lead" gives "Leadpresets.xml", next to "Lead.presets"
  // for the current format.
  return ZModule::GetDataPath_File_UserRoot(Joined(setName_, "presets.xml"));
}

// Returns how many changes were made, with the flattening counted as one however many directories
// it dissolves: two inner directories and three plain presets give 4. A result of 0 also stands
// for a pass that was stopped, and the tree may already be partly changed then.
int32_t ZPresetManager::CompactSet(ZDataNode& root) {
  int32_t converted = 0;
  if (ZDataNode* exchange = FirstDirectoryNamed(root, "ONLINE EXCHANGE")) {
    // Directories nested deeper move up to the exchange directory when their parent is dissolved
    // and are found by a later round, so the loop ends with no directory left directly below it.
    while (ZDataNode* inner = exchange->FindSubItem(ZString("Directory"))) {
      DissolveInto(*exchange, *inner);
      converted = 1;
    }
  }
  return CompactBelow(root, converted) ? converted : 0;
}

// Copies SharedAttribute0, SharedAttribute1 and so on, each from the node itself or else from its
// direct parent; higher ancestors are not asked. Values already in the tree are replaced.
void ZPresetManager::ApplySharedAttributes(const ZDataNode& from, ZDataNode& tree) {
  const ZDataNode* parent = from.Parent();
  for (int32_t index = 0; index < 100; ++index) {
    ZString name("SharedAttribute");
    name.Append(FormatInteger(index, 10, 0, u' '));
    const ZHashedName key(name);
    const ZDataNode* holder = from.HasAttribute(key) ? &from : nullptr;
    if (holder == nullptr && parent != nullptr && parent->HasAttribute(key)) holder = parent;
    // The first missing number ends the copy: with 0 on the preset, 1 on its parent and 3 on
    // either, only 0 and 1 are taken.
    if (holder == nullptr) return;
    tree.SetAttribute(key, holder->GetAttribute());
  }
}

// The caller gets a tree of its own in both cases, so merging into it or changing its flags leaves
// the set document alone. Shared attributes are left to the caller.
void ZPresetManager::GetPresetSettings(const ZDataNode& preset, ZDataNode& out) {
  if (preset.HasAttribute(ZHashedName("compressed")))
    ReadPresetPayload(preset, out);
  else
    out.Assign(preset);
}

// Counts only presets directly below the root, from 0; those inside directories are skipped. The
// node returned still belongs to the document.
ZDataNode* ZPresetManager::GetTopLevelPreset(int32_t index) {
  if (index < 0) return nullptr;
  ZSubItemIterator presets;
  presets.Start(document_, ZString("preset"));
  while (presets.Next())
    if (index-- == 0) return presets.Current();
  return nullptr;
}

bool ZPresetManager::GetTopLevelPresetSettings(int32_t index, ZDataNode& out) {
  const ZDataNode* preset = GetTopLevelPreset(index);
  // An index out of range leaves the output untouched.
  if (preset == nullptr) return false;
  GetPresetSettings(*preset, out);
  // A compact preset's settings come from its payload alone, so shared attributes on its element
  // or parent must be added; a plain preset's copy already has its own attributes.
  if (preset->HasAttribute(ZHashedName("compressed"))) ApplySharedAttributes(*preset, out);
  return true;
}
