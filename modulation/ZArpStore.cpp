// The arpeggiator's stored form: its settings keys, bank 1's matrices on
// its own node and banks 2..64 under "Bank2".."Bank64"; and its rows in
// the host parameter table.
//
// User-interface thread, under the plug-in's locks (the block does not run
// meanwhile). A matrix whose value is not a byte buffer raises the settings
// layer's error: the load stops there and what follows keeps its values.
#include <algorithm>
#include <cstring>

#include "core/ZFormatter.h"
#include "modulation/ZArp.h"
#include "params/ZStoreContext.h"
#include "plugin/ZAudioPluginBase.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreValues.h"
#include "system/ZBlockStream.h"

namespace {

constexpr int32_t kArpStoredRateDefault = 4;

ZString ArpBankItemName(int32_t bank) {
  ZString name("Bank");
  name.Append(FormatInteger(bank, 10, 0, u' '));
  return name;
}

// The value's bytes, inflated; raises when the value is not a byte buffer.
int64_t ArpReadValue(const ZDataNode& item, ZBlockStream& stream) {
  item.CopyValueToStream(stream, true);
  return stream.GetSize();
}

// The note matrix: up to its size, a shorter value filling only its
// leading bytes; an empty one gives the default.
void ArpLoadNotes(const ZDataNode& item, ZArpBank& bank) {
  ZBlockStream stream;
  const int64_t size = std::min<int64_t>(ArpReadValue(item, stream), sizeof bank.Notes);
  if (size <= 0) {
    bank.SetDefaultNotes();
    return;
  }
  std::memcpy(bank.Notes, stream.Data(), static_cast<size_t>(size));
}

// Any other matrix: exactly its size, else the default.
void ArpLoadExact(const ZDataNode& item, uint8_t* matrix, int32_t rows, int32_t defaultRow) {
  ZBlockStream stream;
  const int64_t size = ArpReadValue(item, stream);
  if (size != int64_t{rows} * ZArpBank::kSteps) {
    ZArpBank::SetDefaultRows(matrix, rows, defaultRow);
    return;
  }
  std::memcpy(matrix, stream.Data(), static_cast<size_t>(size));
}

void ArpStoreMatrix(const ZStoreContext& context, const char* name, uint8_t* matrix, int32_t rows, int32_t defaultRow,
                    bool notes) {
  ZDataNode& node = *context.node;
  const ZString key(name);
  if (context.IsSaving()) {
    if (ZArpBank::IsDefaultRows(matrix, rows, defaultRow)) return;
    node.ProvideSubItem(key)->SetBinaryValue(matrix, int64_t{rows} * ZArpBank::kSteps, true);
    return;
  }
  const ZDataNode* item = node.FindSubItem(key);
  if (item == nullptr) {
    ZArpBank::SetDefaultRows(matrix, rows, defaultRow);
    return;
  }
  if (notes) {
    ZArpBank bank;
    std::memcpy(bank.Notes, matrix, sizeof bank.Notes);
    ArpLoadNotes(*item, bank);
    std::memcpy(matrix, bank.Notes, sizeof bank.Notes);
    return;
  }
  ArpLoadExact(*item, matrix, rows, defaultRow);
}

void ArpStoreInteger(const ZStoreContext& context, const char* key, ZIntegerParameter& parameter) {
  int32_t value = parameter.Get();
  StoreInt(context, ZHashedName(key), value, parameter.Value().Default());
  if (context.IsSaving()) return;
  // A document may hold any number: each is held in its parameter's range
  // (a step count of 0 would divide by zero, a bank past 64 index past the
  // banks).
  parameter.Value().StoreRawValue(std::clamp(value, static_cast<int32_t>(parameter.Value().Min()),
                                             static_cast<int32_t>(parameter.Value().Max())));
  parameter.Value().SetChanged();
}

void ArpStoreSwitch(const ZStoreContext& context, const char* key, ZSwitchParameter& parameter) {
  StoreBool(context, ZHashedName(key), parameter.ValueByte(), parameter.Default() != 0);
}

}  // namespace

void ZArp::StoreMatrices(ZArpBank& bank, const ZStoreContext& context) {
  ArpStoreMatrix(context, "Matrix", bank.Notes, ZArpBank::kNoteRows, ZArpBank::kDefaultNoteRow, true);
  ArpStoreMatrix(context, "OctaveMatrix", bank.Octaves, ZArpBank::kOctaveRows, ZArpBank::kDefaultOctaveRow, false);
  ArpStoreMatrix(context, "VelocityMatrix", bank.Velocity, ZArpBank::kLevelRows, 0, false);
  ArpStoreMatrix(context, "LengthMatrix", bank.Length, ZArpBank::kLevelRows, 0, false);
  ArpStoreMatrix(context, "ProbabilityMatrix", bank.Probability, ZArpBank::kLevelRows, 0, false);
}

void ZArp::Store(const ZStoreContext& context) { StoreWith(context, true); }

void ZArp::StoreWith(const ZStoreContext& context, bool withEnabled) {
  const bool saving = context.IsSaving();
  if (withEnabled) {
    ArpStoreSwitch(context, "Enabled", Enabled);
    if (!saving) lastEnabled_ = Enabled.ValueByte();
  }
  ArpStoreInteger(context, "Steps", Steps);
  int32_t rate = Rate.Value().Index();
  StoreInt(context, ZHashedName("Rate"), rate, kArpStoredRateDefault);
  if (!saving) Rate.Value().StoreRaw(std::clamp(rate, 0, 9));
  ArpStoreInteger(context, "Octaves", Octaves);
  ZParameter::StoreValueByID(NoteLength, context);
  StoreBool(context, ZHashedName("NoteLength8"), NoteLength8, false);
  ZParameter::StoreValueByID(Shuffle, context);
  ArpStoreInteger(context, "SequenceLength", SequenceLength);
  ArpStoreInteger(context, "Channel", Channel);
  ArpStoreInteger(context, "Bank", BankNumber);
  Tempo.Store(context, ZHashedName("Tempo"), Tempo.Part().Default());
  ArpStoreSwitch(context, "Hold", Hold);
  StoreBool(context, ZHashedName("Monophonic"), Monophonic, false);
  StoreBool(context, ZHashedName("IgnoreVelocity"), IgnoreVelocity, true);
  StoreBool(context, ZHashedName("AutoReset"), AutoReset, true);

  // A save may run beside the block (hosts save while they play): it reads
  // only banks already present, which the audio thread no longer writes.
  // Bank 1 is present from construction on.
  StoreMatrices(banks_[0], context);
  ZDataNode& node = *context.node;
  if (saving) {
    for (int32_t b = 2; b <= kBanks; ++b)
      if (banks_[b - 1].IsPresent())
        StoreMatrices(banks_[b - 1], context.Nested(node.ProvideSubItem(ArpBankItemName(b))));
    return;
  }
  for (int32_t b = 2; b <= kBanks; ++b) banks_[b - 1].SetPresent(false);
  for (int32_t b = 2; b <= kBanks; ++b) {
    ZDataNode* item = node.FindSubItem(ArpBankItemName(b));
    if (item == nullptr) continue;
    ZArpBank& bank = ProvideBank(b);
    StoreMatrices(bank, context.Nested(item));
  }
}

void ZArp::RegisterParametersInto(ZAudioPluginBase& plugin) {
  const ZString group("Arpeggiator");
  for (ZParameter* parameter : {static_cast<ZParameter*>(&Enabled), static_cast<ZParameter*>(&Steps),
                                static_cast<ZParameter*>(&Rate), static_cast<ZParameter*>(&Octaves),
                                static_cast<ZParameter*>(&NoteLength), static_cast<ZParameter*>(&Shuffle),
                                static_cast<ZParameter*>(&SequenceLength), static_cast<ZParameter*>(&Channel),
                                static_cast<ZParameter*>(&BankNumber), static_cast<ZParameter*>(&Tempo),
                                static_cast<ZParameter*>(&Hold)})
    plugin.RegisterParameterAs(*parameter, group, registrationVariant_, -1, true);
}
