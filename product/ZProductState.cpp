#include "product/ZProductState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "core/ZTextScanner.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZAudioPluginInterface.h"
#include "presets/ZDataDocument.h"
#include "product/CustomPlugin.h"
#include "product/ZProductDescriptor.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "system/ZPlatformText.h"

namespace {

const ZHashedName kBypass("Bypass");
const ZHashedName kOversampling("Oversampling");
const ZHashedName kAB("AB");
const ZHashedName kEditorSize("EditorSize2");

size_t PublicCount(const ZAudioPlugin& plugin, const ZDataDocument& document) {
  return std::min(static_cast<size_t>(std::max(document.PublicMulti, 0)), plugin.MultiParameterList.size());
}

ZString Suffixed(const char* key, const ZString& suffix) {
  ZString text(key);
  text.Append(suffix);
  return text;
}

// The stored text as the next save writes it back unchanged. The state's
// reader takes encoded surrogates and values above U+10FFFF as computed,
// which leaves lone surrogates that the writer drops (a name saved empty,
// then gone), and the writer puts U+10FE01-U+10FEFF as one raw byte that
// reads back as another character. Both become U+FFFD, as the system text
// decoder gives them: the UTF-8 round trip replaces the lone surrogates,
// and the raw-byte range (the pairs DBFF DE01-DEFF) is replaced here.
ZString Rewritable(const ZString& stored) {
  const ZString text = zplatform::FromUtf8(zplatform::ToUtf8(stored));
  std::u16string units;
  units.reserve(static_cast<size_t>(text.Length()));
  for (int32_t i = 0; i < text.Length(); ++i) {
    const char16_t unit = text.At(i);
    const char16_t next = i + 1 < text.Length() ? text.At(i + 1) : char16_t{0};
    if (unit == 0xDBFF && next >= 0xDE01 && next <= 0xDEFF) {
      units.push_back(u'\uFFFD');
      ++i;
    } else {
      units.push_back(unit);
    }
  }
  return ZString(std::u16string_view(units));
}

// A text key: written when not empty; read as the stored text, or empty.
void StoreText(const ZStoreContext& context, const ZString& key, ZString& text) {
  ZDataNode& node = *context.node;
  const ZHashedName name(key);
  if (context.IsSaving()) {
    if (!text.IsEmpty()) node.SetAttribute(name, ZVariant(text));
  } else {
    text = node.HasAttribute(name) ? Rewritable(node.GetAttribute().GetString()) : ZString();
  }
}

void StoreEditorSize(CustomPlugin& plugin, const ZStoreContext& context) {
  ZDataNode& node = *context.node;
  ZAudioPlugin::EditorSize& size = plugin.StoredEditorSize;
  if (context.IsSaving()) {
    ZFormatter text(ZString("{0},{1}"));
    text.AddInteger(size.width).AddInteger(size.height);
    node.SetAttribute(kEditorSize, ZVariant(text.Result()));
    return;
  }
  if (!node.HasAttribute(kEditorSize)) return;
  int32_t width = 0, height = 0;
  if (!ParseEditorSize(node.GetAttribute().GetString(), width, height)) return;
  size.width = width;
  size.height = height;
  plugin.EditorSizePending = true;
}

void StorePresetReferences(CustomPlugin& plugin, const ZStoreContext& context) {
  ZDataDocument& document = plugin.Document();
  const bool folders = GetPresetFoldersAttribute(document);
  for (size_t i = 0; i < document.PresetIDs.size(); ++i) {
    const ZString suffix = i == 0 ? ZString() : document.PresetIDs[i];
    if (folders) {
      StoreText(context, Suffixed("PresetFolderA", suffix), document.FoldersA[i]);
      StoreText(context, Suffixed("PresetFolderB", suffix), document.FoldersB[i]);
    }
    StoreText(context, Suffixed("PresetNameA", suffix), document.NamesA[i]);
    StoreText(context, Suffixed("PresetNameB", suffix), document.NamesB[i]);
  }
}

}  // namespace

void StoreModuleItems(CustomPlugin& plugin, const ZStoreContext& context) {
  const bool preset = context.node->IsPresetDocument();
  for (const ZStoreModuleEntry& entry : plugin.StoreModules) {
    if ((!entry.inPresets && preset) || entry.plugin == nullptr) continue;
    ZDataNode* item = context.node->ProvideSubItem(entry.name);
    entry.plugin->Store(context.Nested(item));
  }
}

bool ParseEditorSize(const ZString& text, int32_t& width, int32_t& height) {
  for (const char* pattern : {"{0},{1}", "{0};{1}"}) {
    ZTextScanner scanner{ZString(pattern), text};
    if (scanner.FieldCount() != 2) continue;
    scanner.GetInt32(width).GetInt32(height);
    return true;
  }
  return false;
}

void ApplyOversampling(ZAudioPlugin& plugin, const ZDataDocument& document) {
  plugin.SetOversampling(1 << std::clamp(document.Oversampling.Value(), 0, 30));
}

void StoreABSlotValues(const ZStoreContext& context, const ZString& name, std::vector<double>& slot,
                       const ZAudioPlugin& plugin) {
  ZDataNode* item = context.node->ProvideSubItem(name);
  if (context.IsSaving()) {
    // A load's own snapshot skips the deflate (at best quality, the larger
    // part of taking it); what a save hands on is compressed as ever.
    item->SetBinaryValue(slot.data(), static_cast<int64_t>(slot.size() * sizeof(double)), !context.IsInMemory());
    return;
  }
  // A value that does not decode raises and refuses the load; a short one
  // is no damage.
  ZBlockStream stored;
  item->CopyValueToStream(stored, true);
  const size_t bytes = std::min(static_cast<size_t>(stored.GetSize()), slot.size() * sizeof(double));
  if (bytes > 0) std::memcpy(slot.data(), stored.Data(), bytes);
  const size_t read = bytes / sizeof(double);
  const size_t macros = plugin.MultiParameterList.size();
  for (size_t i = 0; i < slot.size(); ++i) {
    if (i < read && std::isfinite(slot[i])) continue;
    slot[i] = i < macros ? plugin.MultiParameterList[i]->GetValue() : 0.0;
  }
}

void StoreABSlot(const ZAudioPlugin& plugin, ZDataDocument& document) {
  std::vector<double>& active = document.ActiveSlot == 0 ? document.SlotValuesA : document.SlotValuesB;
  std::vector<double>& other = document.ActiveSlot == 0 ? document.SlotValuesB : document.SlotValuesA;
  const size_t n = std::min(PublicCount(plugin, document), active.size());
  // A host value on its way to a macro is what the host reads back: the
  // slot holds it (ZSavedValues.h).
  for (size_t i = 0; i < n; ++i) active[i] = plugin.MultiParameterList[i]->SavedValue();
  if (!document.OtherSlotInitialised) {
    other = active;
    document.OtherSlotInitialised = true;
  }
}

// A host value that met the table busy (or was set off the audio thread)
// waits for the next block, and a switch or copy made before it would keep
// the value from before the host's: the slot keeps the newest one, as a
// save does (a value the host's face holds for its block first, as a VST3
// controller's edit, then one in the plug-in's mailbox). Only a value
// other than the row's own is listed (the macro control makes its value of
// it, SavedValue): a macro control's value between the steps of a stepped
// row is its own, which the row's step would not give back.
std::vector<ZSavedValues::Entry> NewestMacroValues(ZAudioPlugin& plugin, const ZDataDocument& document) {
  std::vector<ZSavedValues::Entry> held;
  if (ZAudioPluginInterface* face = plugin.HostInterface()) held = face->HeldHostValues();
  std::vector<ZSavedValues::Entry> values;
  const size_t n = PublicCount(plugin, document);
  // The rows and their values stay as they are meanwhile.
  ZLockRefGuard table(plugin.ParameterLock());
  for (size_t i = 0; i < n; ++i) {
    const ZParameter* value = plugin.MultiParameterList[i]->ValueParameter();
    const int32_t row = value != nullptr ? plugin.FindRowOfParameter(value) : -1;
    if (row < 0) continue;
    const auto kept = std::find_if(held.begin(), held.end(),
                                   [value](const ZSavedValues::Entry& entry) { return entry.parameter == value; });
    const double newest = kept != held.end() ? kept->normalized : plugin.NewestRowValue(row);
    if (newest != value->GetNormalized()) values.push_back({value, newest});
  }
  return values;
}

void RecallABSlot(ZAudioPlugin& plugin, const ZDataDocument& document, bool announce) {
  const std::vector<double>& active = document.ActiveSlot == 0 ? document.SlotValuesA : document.SlotValuesB;
  const size_t n = std::min(PublicCount(plugin, document), active.size());
  for (size_t i = 0; i < n; ++i) {
    ZPluginSubObject& macro = *plugin.MultiParameterList[i];
    if (!macro.TakesPartInLoad(false)) continue;
    macro.LoadValue(active[i]);
    macro.Republish();
    macro.ApplyToLinks(announce, true);
  }
}

void StoreProductState(CustomPlugin& plugin, const ZStoreContext& context) {
  ZDataDocument& document = plugin.Document();
  ZDataNode& node = *context.node;
  const bool saving = context.IsSaving();

  if (saving) {
    // A host's bypass on its way to the switch is what the save holds.
    if (plugin.Bypass.SavedIsOn()) node.SetAttribute(kBypass, ZVariant(int8_t{1}));
  } else {
    plugin.Bypass.SetNormalized(node.HasAttribute(kBypass) && node.GetAttribute().GetBool() ? 1.0 : 0.0);
  }

  if (saving) {
    if (document.Oversampling.Value() != 0) node.SetAttribute(kOversampling, ZVariant(document.Oversampling.Value()));
  } else {
    // Any stored int32 is clamped into the choice's range: 2 to the power
    // of a large one would overflow.
    const int32_t stored = node.HasAttribute(kOversampling) ? node.GetAttribute().GetInt32() : 0;
    document.Oversampling.SetValue(std::clamp(stored, document.Oversampling.Min(), document.Oversampling.Max()));
  }
  ApplyOversampling(plugin, document);

  if (saving) {
    if (document.ActiveSlot == 1) node.SetAttribute(kAB, ZVariant(int8_t{1}));
  } else {
    document.ActiveSlot = node.HasAttribute(kAB) && node.GetAttribute().GetBool() ? 1 : 0;
  }
  document.SyncABToggles();

  if (plugin.EditorResizable) StoreEditorSize(plugin, context);
  StorePresetReferences(plugin, context);
  StoreModuleItems(plugin, context);

  if (saving) StoreABSlot(plugin, document);
  StoreABSlotValues(context, ZString("a"), document.SlotValuesA, plugin);
  StoreABSlotValues(context, ZString("b"), document.SlotValuesB, plugin);
  if (!saving) RecallABSlot(plugin, document, false);
  document.OtherSlotInitialised = true;
}
