// A module slot's keys on its "Plugin" item, both directions. A value equal
// to its default is not written and a missing key loads the default.
// Loaded routing and filter values are outside input: counts and lane
// indices are kept inside the lane lists, the MIDI channel inside 0..16,
// notes inside 0..127 and the bank count inside 0..128.
#include <algorithm>
#include <cmath>

#include "core/ZFormatter.h"
#include "plugin/modular/ZAudioPluginWithModules.h"
#include "plugin/modular/ZModuleSlot.h"
#include "plugin/modular/ZModuleType.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

// Caps the nodes a loaded count can make UpdateBanks create; it is applied on loading, before that
// call.
constexpr int32_t kMaxBanks = 128;
// The index is the TriggerVelocitySource value and the text is what gets stored, so reordering or
// rewording an entry changes what existing settings load as.
const char* const kVelocitySources[] = {"Note-on velocity", "Constant", "Length"};

// Joins key and decimal number without a separator: "Bank" and 3 give "Bank3". Numbering starts at
// 0.
ZString NumberedKey(const char* key, int32_t n) {
  ZString text(key);
  text.Append(FormatInteger(n, 10, 0, u' '));
  return text;
}

// With always set, an empty text is still written and a missing key leaves the value as it was;
// without it, an empty text is not written and a missing key empties the value. GetAttribute takes
// no key: it reads the attribute that HasAttribute has just found, so the two calls must stay
// together.
void StoreText(const ZStoreContext& context, const ZHashedName& key, ZString& value, bool always) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (always || !value.IsEmpty()) node.SetAttribute(key, ZVariant(value));
  } else if (node.HasAttribute(key)) {
    value = node.GetAttribute().GetString();
  } else if (!always) {
    value = ZString();
  }
}

// The mask travels as a signed 64-bit number. A mask with lane 63 set is stored as a negative
// value, and the cast back on loading restores the same bits.
void StoreLong(const ZStoreContext& context, const ZHashedName& key, uint64_t& value, uint64_t defaultValue) {
  ZDataNode& node = *context.node;
  if (context.IsSaving()) {
    if (value != defaultValue) node.SetAttribute(key, ZVariant(static_cast<int64_t>(value)));
  } else {
    value = node.HasAttribute(key) ? static_cast<uint64_t>(node.GetAttribute().GetInt64()) : defaultValue;
  }
}

// Written when it differs from the default by more than 1e-10: the decimal
// 1.0000000001 lies 1.00000008e-10 above 1 as a double and counts as equal.
void StoreNearDouble(const ZStoreContext& context, const ZHashedName& key, double& value, double defaultValue) {
  // The tolerance applies to saving alone. A gain of 1.00000000005 is not written and so comes
  // back as exactly 1.0.
  if (context.IsSaving() && std::abs(value - defaultValue) <= 1.000001e-10) return;
  StoreDouble(context, key, value, defaultValue);
}

// The upper bound is applied last, so it wins if the bounds ever cross; with no lanes, a count
// limited to 0..0 becomes 0.
void Limit(int32_t& value, int32_t low, int32_t high) { value = std::min(std::max(value, low), high); }

}  // namespace

// One pass serves both directions, so a key and its default are stated once for saving and
// loading. The order matters: counts are loaded and limited before the lists they size, and the
// bank nodes are brought into line before they are walked.
void ZModuleSlot::Store(const ZStoreContext& context) {
  // Static, so the names are built once, on the first call; the numbered keys are built inside
  // their loops instead.
  static const ZHashedName kName("Name"), kFullName("FullName"), kEnabled("Enabled"), kMute("Mute"), kDWB("DWB"),
      kBankCount("BankCount"), kCurrentBank("CurrentBank"), kBankUpdateMP("BankUpdateMP"),
      kBankUpdateRoot("BankUpdateRoot"), kBank("Bank"), kInputCount("InputCount"), kMaskIn("MaskIn"),
      kMaskInSteal("MaskInSteal"), kOutputCount("OutputCount"), kMaskOut("MaskOut"),
      kFeedbackChannel("FeedbackChannel"), kFeedbackGain("FeedbackGain"), kEnableMIDIInput("EnableMIDIInput"),
      kMIDIChannel("MIDIChannel"), kNoteMin("NoteMin"), kNoteMax("NoteMax"),
      kSynchronizePhaseIndex("SynchronizePhaseIndex"), kNotes("Notes"), kTNoteOn("TNoteOn"), kTNoteOff("TNoteOff"),
      kTSustainOn("TSustainOn"), kTSustainOff("TSustainOff"), kTCCOn("TCCOn"), kTCCOff("TCCOff"), kTCC("TCC"),
      kTProbability("TProbability"), kTVOIncPerSec("TVOIncPerSec"), kTVOOverride("TVOOverride"), kTVOBy("TVOBy"),
      kTVelocityOn("TVelocityOn"), kTVelocityMax("TVelocityMax"), kBypass("Bypass");
  const bool saving = context.IsSaving();
  ZDataNode& node = *context.node;
  const int32_t lanes = LaneCount();

  StoreText(context, kName, Name, true);
  // Type follows the name in both directions, so after a load it matches the stored module name.
  Type = Name;
  StoreText(context, kFullName, FullName, true);
  StoreBool(context, kEnabled, Enabled.ValueByte(), true);
  StoreBool(context, kMute, Mute, false);
  StoreBool(context, kDWB, SkipWhenBypassed, false);
  // The default here is 0 although a new slot starts with 1: a slot with one bank writes the key,
  // and a missing key loads as no banks.
  StoreInt(context, kBankCount, BankCount, 0);
  StoreInt(context, kCurrentBank, CurrentBank, 0);
  // Must come before UpdateBanks, which adds nodes up to this count: a stored 5000 becomes 128 and
  // a negative count 0. CurrentBank needs no limit here because UpdateBanks clamps it.
  if (!saving) Limit(BankCount, 0, kMaxBanks);
  StoreText(context, kBankUpdateMP, BankUpdateList, false);
  StoreBool(context, kBankUpdateRoot, BankUpdateRoot, false);
  // Runs when saving too, so that BankNodes holds a node for each index below BankCount when the
  // loop further down dereferences them.
  UpdateBanks(true);
  // The selector goes through a local copy, so a loaded value is clamped before it reaches the
  // parameter. With 5 banks the range is 0..4; with 0 or 1 bank it is still 0..1, matching the
  // range UpdateBanks sets.
  int32_t bank = Bank.Get();
  StoreInt(context, kBank, bank, 0);
  if (!saving) Bank.Value().StoreRawValue(std::min(std::max(bank, 0), std::max(BankCount, 2) - 1));
  for (int32_t i = 0; i < BankCount; ++i) {
    const ZString name = NumberedKey("Bank", i);
    ZDataNode& stored = *BankNodes[static_cast<size_t>(i)];
    if (saving) {
      ZDataNode* item = node.AppendSubItem(name);
      item->Assign(stored);
      // Named after Assign, so the item ends up as "Bank0", "Bank1" and so on, whatever Assign
      // does with the name.
      item->SetName(name);
    } else {
      stored.Assign(*node.ProvideSubItem(name));
    }
  }

  // A negative count in the type marks variable inputs. For a fixed type the slot's count is
  // neither written nor read.
  if (ModuleType->InputCount < 0) {
    StoreInt(context, kInputCount, InputCount, 2);
    if (!saving) Limit(InputCount, 0, lanes);
  }
  // The default 1 is bit 0: the first lane alone.
  StoreLong(context, kMaskIn, InputMask, 1);
  StoreLong(context, kMaskInSteal, InputStealMask, 0);
  // Limited again because the limit above is skipped for fixed types and when saving. The lists
  // have one entry per lane, so a two-input type in a one-lane host handles just entry 0.
  const int32_t inputs = std::min(std::max(InputCount, 0), lanes);
  for (int32_t n = 0; n < inputs; ++n) {
    StoreInt(context, ZHashedName(NumberedKey("InputIndex", n)), InputIndices[n], -1);
    // A bad index is replaced, not moved to the nearest lane. With 4 lanes, 3 stays while 4 or -7
    // becomes -1, which AssignRouting takes as its first lane.
    if (!saving && (InputIndices[n] < -1 || InputIndices[n] >= lanes)) InputIndices[n] = -1;
    StoreBool(context, ZHashedName(NumberedKey("InputSteal", n)), InputSteal[n], false);
  }
  if (ModuleType->OutputCount < 0) {
    StoreInt(context, kOutputCount, OutputCount, 2);
    if (!saving) Limit(OutputCount, 0, lanes);
  }
  StoreLong(context, kMaskOut, OutputMask, 1);
  for (int32_t n = 0; n < inputs; ++n) {
    StoreInt(context, ZHashedName(NumberedKey("OutputIndex", n)), OutputIndices[n], 0);
    if (!saving && (OutputIndices[n] < -1 || OutputIndices[n] >= lanes)) OutputIndices[n] = -1;
  }
  StoreInt(context, kFeedbackChannel, FeedbackChannel, -1);
  StoreNearDouble(context, kFeedbackGain, FeedbackGain, 1.0);
  StoreBool(context, kEnableMIDIInput, MIDIInput, false);
  StoreInt(context, kMIDIChannel, MIDIChannel, 0);
  StoreInt(context, kNoteMin, NoteMin, 0);
  StoreInt(context, kNoteMax, NoteMax, 127);
  if (!saving) {
    // Channel 0 survives the limit since it stands for all channels; a stored 20 becomes 16.
    Limit(MIDIChannel, 0, 16);
    Limit(NoteMin, 0, 127);
    Limit(NoteMax, 0, 127);
  }
  StoreInt(context, kSynchronizePhaseIndex, SynchronizePhaseIndex, -1);
  StoreText(context, kNotes, Notes, false);

  // The two branches share the TSustainOn and TSustainOff keys with different meanings and
  // defaults. Outside a voice instance they are trigger switches, off when missing; in one they
  // are the pedal states in which a voice may play, on when missing.
  if (!ModularHost.VoiceInstance) {
    StoreBool(context, kTNoteOn, TriggerNoteOn, true);
    StoreBool(context, kTNoteOff, TriggerNoteOff, false);
    StoreBool(context, kTSustainOn, TriggerSustainOn, false);
    StoreBool(context, kTSustainOff, TriggerSustainOff, false);
    StoreBool(context, kTCCOn, TriggerControllerOn, false);
    StoreBool(context, kTCCOff, TriggerControllerOff, false);
    StoreInt(context, kTCC, TriggerController, 66);
    StoreNearDouble(context, kTProbability, TriggerProbability, 1.0);
    StoreNearDouble(context, kTVOIncPerSec, VelocityChangePerSecond, -0.1);
    StoreBool(context, kTVOOverride, VelocityOverride, false);
    if (saving) {
      // Source 0 is the default and is not written. The test also keeps the index inside the three
      // texts.
      if (TriggerVelocitySource > 0 && TriggerVelocitySource < 3)
        node.SetAttribute(kTVOBy, ZVariant(ZString(kVelocitySources[TriggerVelocitySource])));
    } else {
      // Reset first, so a missing key or an unknown text leaves the note-on velocity. Case is
      // ignored: "length" gives 2.
      TriggerVelocitySource = 0;
      if (node.HasAttribute(kTVOBy)) {
        const ZString text = node.GetAttribute().GetString();
        for (int32_t i = 0; i < 3; ++i)
          if (text.CompareNoCase(0, ZString(kVelocitySources[i]), 0, ZString::kWhole) == 0) TriggerVelocitySource = i;
      }
    }
  } else {
    StoreInt(context, kTVelocityOn, VelocityMin, 0);
    StoreInt(context, kTVelocityMax, VelocityMax, 127);
    StoreBool(context, kTSustainOn, VoiceWithPedalDown, true);
    StoreBool(context, kTSustainOff, VoiceWithPedalUp, true);
  }

  StorePluginSettings(context);
  // Comes after the module's settings, so a Bypass key on this item has the last word over them.
  // It is read here but not written here.
  if (!saving && Module && node.HasAttribute(kBypass)) {
    Module->Bypass.ValueByte() = node.GetAttribute().GetBool() ? 1 : 0;
  }
}
