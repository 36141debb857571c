// The 30 value kinds of a GUI description ("type" of a "value" element), in
// the registry's fixed order, and what each presets before the value reads
// its own keys (LoadDefinition): range, initial number, default, reference
// position and text form. The typed kinds are the parameters' value
// classes, free-standing (own storage, no parameter, no listener); the
// enumerated kinds are ZEnumValue over their name tables.
#include <cmath>
#include <iterator>
#include <memory>

#include "core/ZKeywordLists.h"
#include "gui/ZStdIconTable.h"
#include "gui/controls/ZEnumValue.h"
#include "gui/controls/ZGuiNameTables.h"
#include "gui/controls/ZTypeRegistry.h"
#include "params/ZFloatValue.h"
#include "params/ZFrequencyValues.h"
#include "params/ZIntegerValue.h"
#include "params/ZLogHertzValue.h"
#include "params/ZLogValue.h"
#include "params/ZShapeMixValue.h"
#include "params/ZSignedValue.h"
#include "params/ZStepValue.h"
#include "params/ZUnitValues.h"
#include "params/ZWholeValue.h"
#include "settings/ZSettingsNode.h"

namespace {

using ValueFactory = std::unique_ptr<ZValuePart> (*)();

class ZValueKindCreator final : public ZValueCreator {
 public:
  ZValueKindCreator(const char* name, ValueFactory factory) : ZValueCreator(ZString(name)), factory_(factory) {}

  std::unique_ptr<ZValuePart> Create(ZDataNode& node) const override {
    std::unique_ptr<ZValuePart> value = factory_();
    value->LoadDefinition(node);
    return value;
  }

 private:
  ValueFactory factory_;
};

template <typename V>
std::unique_ptr<ZValuePart> Plain() {
  return std::make_unique<V>();
}

std::unique_ptr<ZValuePart> Float() { return std::make_unique<ZFloatValue>(""); }
// An empty format: 4 decimals.
std::unique_ptr<ZValuePart> Double() { return std::make_unique<ZNumericValue>(""); }

// A bound value type over its own storage holding `initial`, which is also
// its default.
template <typename V>
std::unique_ptr<V> Ranged(double min, double max, double initial) {
  const ZValueReference reference(initial);
  return std::make_unique<V>(reference, min, max);
}

std::unique_ptr<ZValuePart> Percents() { return Ranged<ZPercentValue>(0.0, 1.0, 0.0); }
// The initial 0 is clamped to 20 Hz while the default stays 0, so a reset
// also lands on 20 Hz.
std::unique_ptr<ZValuePart> Frequency() { return std::make_unique<ZLogValue>(20.0, 20000.0, 0.0); }
std::unique_ptr<ZValuePart> FrequencyLog() {
  return Ranged<ZLogHertzValue>(std::log10(20.0), std::log10(20000.0), std::log10(440.0));
}
std::unique_ptr<ZValuePart> FrequencyLinear() { return Ranged<ZHertzValue>(20.0, 20000.0, 1000.0); }
std::unique_ptr<ZValuePart> Volume() { return Ranged<ZAmplitudeValue>(0.0, 1.0, 1.0); }
std::unique_ptr<ZValuePart> Panorama() {
  auto value = Ranged<ZPanoramaValue>(-1.0, 1.0, 0.0);
  value->SetReferencePosition(0.5);
  return value;
}
// "0" near zero, else "{0;+.02}"; reference in the middle.
std::unique_ptr<ZValuePart> Pitch() { return Ranged<ZSignedValue>(-12.0, 12.0, 0.0); }
std::unique_ptr<ZValuePart> TimeMs() { return Ranged<ZTimeValue>(0.0, 1.0, 1.0); }

template <const ZKeywordTable& (*Table)(), int32_t Fallback>
std::unique_ptr<ZValuePart> Enum() {
  return std::make_unique<ZEnumValue>(Table(), Fallback);
}

const ZKeywordTable& StdIcons() { return ZStdIconTable::Table(); }

struct ValueEntry {
  const char* name;
  ValueFactory factory;
};

constexpr ValueEntry kValues[] = {
    {"int", &Plain<ZIntegerValue>},
    {"int32", &Plain<ZIntegerValue>},
    {"int64", &Plain<ZWholeValue<int64_t, int64_t>>},
    {"int16", &Plain<ZWholeValue<int16_t, int16_t>>},
    {"float", &Float},
    {"double", &Double},
    {"stepdouble", &Plain<ZStepValue>},
    {"percents", &Percents},
    {"signalgeneratorshape", &Plain<ZShapeMixValue>},
    {"frequency", &Frequency},
    {"frequencylog", &FrequencyLog},
    {"frequencylinear", &FrequencyLinear},
    {"volume", &Volume},
    {"panorama", &Panorama},
    {"pitch", &Pitch},
    {"timems", &TimeMs},
    {"stdicon", &Enum<&StdIcons, 0>},
    {"stdbitmap", &Enum<&ZKeywords::IconType, 0>},
    {"stdcursor", &Enum<&ZGuiNames::StdCursor, 0>},
    {"stdfont", &Enum<&ZGuiNames::StdFont, 0>},
    {"stdcolor", &Enum<&ZKeywords::ColorSource, 1>},
    {"horizontalobjectlayout", &Enum<&ZKeywords::HorizontalAlign, 1>},
    {"verticalobjectlayout", &Enum<&ZKeywords::VerticalAlign, 1>},
    {"language", &Enum<&ZGuiNames::Language, ZGuiNames::kLanguageFallback>},
    {"country", &Enum<&ZGuiNames::Country, 0>},
    {"threadpriority", &Enum<&ZKeywords::Priority, 3>},
    {"controltype", &Enum<&ZGuiNames::ControlType, ZGuiNames::kControlTypeFallback>},
    {"captiontype", &Enum<&ZKeywords::CaptionType, 0>},
    {"modalvalue", &Enum<&ZKeywords::ModalValue, 0>},
    {"checkboxstate", &Enum<&ZKeywords::CheckState, 0>},
};

static_assert(std::size(kValues) == 30, "the description knows 30 value kinds");

}  // namespace

void RegisterValueCreators(ZTypeRegistry& registry) {
  for (const ValueEntry& e : kValues) registry.RegisterValue(std::make_unique<ZValueKindCreator>(e.name, e.factory));
}
