#include "plugin/ZSurroundSettings.h"

#include <string>

#include "settings/ZSettingsNode.h"
#include "settings/ZStoreArrays.h"
#include "settings/ZStoreContext.h"
#include "system/ZVariant.h"

void ZSurroundSettings::SetChannelCount(int32_t count) {
  if (count < 0) count = 0;
  ChannelEnabled.resize(static_cast<size_t>(count), 1);
  ChannelGain.resize(static_cast<size_t>(count), 1.0);
}

int32_t ZSurroundSettings::ValidAmbisonicsOrder() const {
  return AmbisonicsOrder < 0 ? 0 : (AmbisonicsOrder > kMaxAmbisonicsOrder ? kMaxAmbisonicsOrder : AmbisonicsOrder);
}

void ZSurroundSettings::Store(const ZStoreContext& context) {
  static const ZHashedName kEnable("SurroundChannelsEnable");
  static const ZHashedName kOrder("AmbisonicsOrder");
  ZDataNode& node = *context.node;
  const int32_t count = ChannelCount();

  if (context.IsSaving()) {
    bool anyOff = false;
    for (uint8_t on : ChannelEnabled) anyOff = anyOff || on == 0;
    if (anyOff) {
      std::u16string text;
      for (uint8_t on : ChannelEnabled) text.push_back(on ? u'1' : u'0');
      node.SetAttribute(kEnable, ZVariant(ZString(std::u16string_view(text))));
    }
    if (AmbisonicsOrder != 0) node.SetAttribute(kOrder, ZVariant(AmbisonicsOrder));
  } else {
    if (node.HasAttribute(kEnable)) {
      const ZString text = node.GetAttribute().GetString();
      // Channels beyond the text keep their values.
      for (int32_t i = 0; i < count && i < text.Length(); ++i) ChannelEnabled[i] = text.At(i) != u'0' ? 1 : 0;
    } else {
      for (uint8_t& on : ChannelEnabled) on = 1;
    }
    AmbisonicsOrder = node.HasAttribute(kOrder) ? node.GetAttribute().GetInt32() : 0;
  }

  ZDataNode* volume = node.ProvideSubItem(ZString("SurroundVolume"));
  ZStoreContext sub;
  sub.flags = static_cast<uint8_t>(context.flags & (ZStoreContext::kSaving | ZStoreContext::kHashPrefix));
  sub.node = volume;
  StoreDoubleArray(sub, ChannelGain.data(), count, "Channel", 0, 1.0);
  if (volume->Attributes().Count() == 0 && volume->SubItems().Count() == 0) volume->RemoveAndDelete();
}

void ZSurroundSettings::SaveToPreset(ZDataNode& preset) {
  ZStoreContext context;
  context.flags = ZStoreContext::kSaving | ZStoreContext::kHashPrefix;
  context.node = &preset;
  Store(context);
}

void ZSurroundSettings::LoadFromPreset(ZDataNode& preset) {
  ZStoreContext context;
  context.flags = ZStoreContext::kHashPrefix;
  context.node = &preset;
  Store(context);
}

ZString ZSurroundSettings::PresetDisplayName(const ZDataNode& preset) {
  static const ZHashedName kName("name");
  const ZString name = preset.GetAttributeText(kName, ZString());
  return name.Length() == 0 ? ZString("Unnamed preset") : name;
}
