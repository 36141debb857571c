// A macro control's settings node, written and read back through real XML
// and ZBX documents, and the older documents' keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZBlockStream.h"
#include "system/ZVariant.h"
#include "tests/params/multi/ZMacroTestPlugin.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace multi_parameter_store_test {

namespace {

using settingsxml::Form;
using settingsxml::Keys;
using settingsxml::Text;
using settingsxml::Through;
using settingsxml::Utf8;

// Saving is not read-only on the control: StoreSettings also tidies it, as later tests show (a
// padded name is trimmed, flags foreign to the mode are cleared). The node goes back to the
// caller, who owns it.
std::unique_ptr<ZDataNode> Save(ZMultiParameter& macro) {
  auto node = std::make_unique<ZDataNode>(ZString("MultiParameter0"));
  macro.StoreSettings(ZStoreContext{ZStoreContext::kSaving, node.get()});
  return node;
}

// The same StoreSettings call serves both directions. Flags without kSaving make it read, so a
// control is loaded by handing it a filled node.
void Load(ZMultiParameter& macro, ZDataNode& node) { macro.StoreSettings(ZStoreContext{0, &node}); }

// A node of attributes given as key and text pairs.
using Pairs = std::vector<std::pair<const char*, const char*>>;

// All values go in as text, so a load from such a node has to parse numbers, flags and mode names
// just as it would from a written document.
std::unique_ptr<ZDataNode> Node(const Pairs& pairs) {
  auto node = std::make_unique<ZDataNode>(ZString("MultiParameter0"));
  for (const auto& [key, text] : pairs) node->SetAttribute(ZHashedName(key), ZVariant(ZString(text)));
  return node;
}

// The key list is compared as one string, so an extra key, a lost key or a changed order fails
// here. A control without a name, a link or a special editor mode is not worth storing at all.
TEST(ZMultiParameterStore, TheMinimalNamedMacroControlWritesOnlyItsAlwaysKeys) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  EXPECT_FALSE(macro.IsWorthStoring());
  macro.Name = ZString("Width");
  EXPECT_TRUE(macro.IsWorthStoring());
  // Switched off explicitly, and still written as "0": the key is there for both states.
  macro.ParameterRangesEnabled = false;
  const auto node = Save(macro);
  EXPECT_EQ(Keys(*node), "Name Mode ValueMode Speed GUIEditorMode2 GUISameRow ParameterRangesEnabled");
  EXPECT_EQ(Text(*node, "Mode"), "Normal");
  EXPECT_EQ(Text(*node, "ValueMode"), "Percents");
  EXPECT_EQ(Text(*node, "GUIEditorMode2"), "Normal");
  EXPECT_EQ(Text(*node, "Speed"), "0");
  EXPECT_EQ(Text(*node, "ParameterRangesEnabled"), "0");

  // A spacer, a meter and an enabled link each make it worth storing.
  macro.Name = ZString();
  // The name is empty again, so this editor mode alone has to make the control worth storing. It
  // goes back to 0 before the link is added, so that the link is then the sole reason.
  macro.EditorMode = 22;
  EXPECT_TRUE(macro.IsWorthStoring());
  macro.EditorMode = 0;
  ZParameterLink& link = plugin.Link(macro, plugin.mix);
  EXPECT_TRUE(macro.IsWorthStoring());
  link.ParameterEnabled = false;
  EXPECT_FALSE(macro.IsWorthStoring());
}

// The control is filled mostly with values other than the defaults, so that a key lost on the way
// shows up as a difference. Some settings are meant not to survive: Randomizer in Banks mode, the
// outer spaces of the name and a group colour without alpha.
TEST(ZMultiParameterStore, EverySettingRoundTripsInBothForms) {
  for (Form form : {Form::kZbx, Form::kXml}) {
    SCOPED_TRACE(form == Form::kZbx ? "ZBX" : "XML");
    ZMacroPlugin source;
    ZMultiParameter& macro = source.Macro(1);
    macro.Name = ZString("  Tone  ");
    macro.Group = ZString("Tabs#Main");
    macro.Info = ZString("Line one\nline two");
    macro.Mode = ZMultiParameter::kBanks;
    macro.XYPad4Banks = true;
    macro.Randomizer = true;
    macro.ValueMode = 6;
    macro.StepCount.Value().SetValue(7);
    // Default and value differ on purpose. With equal numbers a missing value key would go
    // unnoticed, because a load without one falls back to the default.
    macro.Value.MultiValue().SetDefault(0.25);
    macro.Value.SetQuietly(0.75);
    macro.EditorMode = 15;
    macro.SameRow = true;
    macro.FineControl = macro.Advanced = macro.ControlsMPs = true;
    macro.Storable = false;
    macro.Colour = 0xFF102030;
    macro.GroupColour = 0x00FF0000;  // transparent: never written
    macro.SelectedTab = 3;
    macro.PanelType = 16;
    macro.SetBankCount(3);
    macro.Cyclic = true;
    // The empty middle name must produce no BankName1 key, yet "2 kHz" has to come back at index
    // 2. The names are therefore stored by index and not as a packed list.
    macro.BankNames = {ZString("20 Hz"), ZString(""), ZString("2 kHz")};
    macro.BankSecondLabels = {ZString(""), ZString("Mid"), ZString("")};
    const auto saved = Save(macro);
    EXPECT_EQ(Utf8(macro.Name), "Tone");  // trimmed after the write
    EXPECT_EQ(Text(*saved, "Name"), "  Tone  ");
    // Cleared by the save itself, since Banks mode has no use for the flag. The transparent group
    // colour is likewise replaced in the object by 0x00808080.
    EXPECT_FALSE(macro.Randomizer);
    EXPECT_EQ(macro.GroupColour, 0x00808080u);
    // In memory the colour is alpha first, in the text alpha comes last: 0xFF102030 becomes 10 20
    // 30 FF.
    EXPECT_EQ(Text(*saved, "GUIColor"), "102030FF");
    EXPECT_EQ(Text(*saved, "GUIPanelType"), "Color");
    EXPECT_EQ(Text(*saved, "Mode"), "Banks");
    EXPECT_FALSE(saved->HasAttribute(ZHashedName("GUIGroupColor")));
    EXPECT_FALSE(saved->HasAttribute(ZHashedName("BankName1")));

    const auto copy = Through(*saved, form);
    ZMacroPlugin target;
    ZMultiParameter& back = target.Macro(1);
    Load(back, *copy);
    EXPECT_EQ(Utf8(back.Name), "Tone");
    EXPECT_EQ(Utf8(back.Group), "Tabs#Main");
    EXPECT_EQ(Utf8(back.Info), "Line one\nline two");
    EXPECT_EQ(back.Mode, ZMultiParameter::kBanks);
    EXPECT_TRUE(back.XYPad4Banks);
    EXPECT_EQ(back.ValueMode, 6);
    EXPECT_EQ(back.StepCount.Get(), 7);
    EXPECT_DOUBLE_EQ(back.Value.MultiValue().Default(), 0.25);
    EXPECT_DOUBLE_EQ(back.Value.MultiValue().Value(), 0.75);
    EXPECT_EQ(back.EditorMode, 15);
    EXPECT_TRUE(back.SameRow && back.FineControl && back.Advanced && back.ControlsMPs);
    EXPECT_FALSE(back.Storable);
    EXPECT_EQ(back.Colour, 0xFF102030u);
    EXPECT_EQ(back.GroupColour, 0x00808080u);
    EXPECT_EQ(back.SelectedTab, 3);
    EXPECT_EQ(back.PanelType, 16);
    ASSERT_EQ(back.BankCount(), 3);
    EXPECT_TRUE(back.Cyclic);
    EXPECT_EQ(Utf8(back.BankNames[2]), "2 kHz");
    EXPECT_EQ(Utf8(back.BankSecondLabels[1]), "Mid");
    // Without a stored link the range parameters are not wanted.
    EXPECT_FALSE(back.ParameterRangesEnabled);
    // Fine control: the value's increments.
    EXPECT_NEAR(back.Value.MultiValue().Inc(), 0.000025, 1e-15);
  }
}

// The control is first moved away from its defaults, so the test can tell a setting that the load
// resets from one that it leaves alone.
TEST(ZMultiParameterStore, MissingKeysLoadTheirDefaults) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  macro.Speed.Value().StoreRaw(3.0);
  macro.SelectedTab = 5;
  auto node = Node({{"Mode", "banks"}, {"DefaultValue", "0.25"}});
  // An empty stored link is enough for the load to want the range parameters, checked below
  // through ParameterRangesEnabled.
  node->ProvideSubItem(ZString("Parameter"));
  Load(macro, *node);
  EXPECT_EQ(macro.Mode, ZMultiParameter::kBanks);
  // A missing Speed reads as 0.2, although a fresh control saves 0. Speed must therefore be
  // written even when it is 0, or a round trip would turn no glide into a glide.
  EXPECT_DOUBLE_EQ(macro.Speed.Value().Value(), 0.2);
  // No value is stored, so the value follows the stored default of 0.25. In the second load the
  // default is missing as well, and both end at 0.5.
  EXPECT_DOUBLE_EQ(macro.Value.MultiValue().Value(), 0.25);
  EXPECT_EQ(macro.BankCount(), 4);
  EXPECT_EQ(macro.SelectedTab, 5);  // no tabbed group: neither read nor reset
  EXPECT_TRUE(macro.ParameterRangesEnabled);

  // An unknown mode name falls back to Normal and does not keep the Banks mode of the previous
  // load. Case does not matter for known names, as "banks" above shows.
  Load(macro, *Node({{"Mode", "Sideways"}}));
  EXPECT_EQ(macro.Mode, ZMultiParameter::kNormal);
  EXPECT_DOUBLE_EQ(macro.Value.MultiValue().Value(), 0.5);
}

TEST(ZMultiParameterStore, BankKeysCountOnlyInBanksAndMeterModes) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  // The bank keys are present but the mode is Normal, so the count stays at 4 and neither the name
  // nor the cyclic flag is taken.
  Load(macro, *Node({{"Mode", "Normal"}, {"BankCount", "8"}, {"BankName0", "A"}, {"CyclicMode", "1"}}));
  EXPECT_EQ(macro.BankCount(), 4);
  EXPECT_FALSE(macro.Cyclic);
  EXPECT_TRUE(macro.BankNames[0].IsEmpty());
  Load(macro, *Node({{"Mode", "Meter"}, {"BankCount", "8"}, {"BankName0", "A"}}));
  EXPECT_EQ(macro.BankCount(), 8);
  EXPECT_EQ(Utf8(macro.BankNames[0]), "A");
  EXPECT_TRUE(macro.BankNames[2].IsEmpty());
}

// A damaged count gets the bank limits before any text is made for it.
TEST(ZMultiParameterStore, ADamagedBankCountIsClampedBeforeTheTextsAreSized) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  for (const char* count : {"0", "-5", "2000000000"}) {
    Load(macro, *Node({{"Mode", "Banks"}, {"BankCount", count}}));
    EXPECT_GE(macro.BankCount(), 1) << count;
    EXPECT_LE(macro.BankCount(), ZMultiParameter::kMaxBanks) << count;
    // The text list must match the clamped count, because the bank texts are looked up by index.
    EXPECT_EQ(macro.BankNames.size(), static_cast<size_t>(macro.BankCount()));
    // GetValueText stands first in the condition, so it runs for every damaged count. Its result
    // matters just in value mode 0, where the text must not be empty.
    EXPECT_FALSE(macro.GetValueText(0.5).IsEmpty() && macro.ValueMode == 0);
  }
}

TEST(ZMultiParameterStore, OlderEditorModeKeys) {
  struct Case {
    Pairs keys;
    bool sameRowDefault;
    int32_t mode;
  };
  // GUIEditorMode2 wins over the older GUIEditorMode. The older texts are case-sensitive: "xy-pad
  // big" is not recognised and gives 0, while having no key at all gives 1 or 0, depending on the
  // plug-in's same-row default.
  const Case cases[] = {
      {{{"GUIEditorMode", "XY-pad big"}}, false, 20},
      {{{"GUIEditorMode", "XY-pad small"}}, false, 18},
      {{{"GUIEditorMode", "Selector"}}, false, 14},
      {{{"GUIEditorMode", "xy-pad big"}}, false, 0},
      {{{"GUIEditorMode2", "Big"}, {"GUIEditorMode", "Selector"}}, false, 1},
      {{{"GUICheckBoxes", "1"}}, false, 9},
      {{{"GUISize", "1"}}, true, 1},
      {{}, false, 1},
      {{}, true, 0},
  };
  for (const Case& c : cases) {
    ZMacroPlugin plugin;
    // Has to be set before the load, which reads it for the missing same-row key and for the
    // editor mode when no key names one.
    plugin.MultiParameterSameRowDefault = c.sameRowDefault;
    ZMultiParameter& macro = plugin.Macro(0);
    auto node = Node(c.keys);
    Load(macro, *node);
    EXPECT_EQ(macro.EditorMode, c.mode) << Keys(*node) << " " << c.sameRowDefault;
    EXPECT_EQ(macro.SameRow, c.sameRowDefault);
  }
}

TEST(ZMultiParameterStore, ColourTextsAndTheSelectedTab) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  // Six digits mean an opaque colour, so FF0000 loads as 0xFFFF0000. With eight digits the last
  // two are alpha: FF000080 loads as 0x80FF0000.
  Load(macro, *Node({{"GUIColor", "FF0000"}, {"GUIGroupColor", "FF000080"}}));
  EXPECT_EQ(macro.Colour, 0xFFFF0000u);
  EXPECT_EQ(macro.GroupColour, 0x80FF0000u);

  // The selected tab is written when there is text before the '#'. An empty tab part and a group
  // without '#' both leave the key out, even though SelectedTab is 2.
  for (const char* group : {"#Main", "Main"}) {
    macro.Group = ZString(group);
    macro.SelectedTab = 2;
    EXPECT_FALSE(Save(macro)->HasAttribute(ZHashedName("GUISelectedTab"))) << group;
  }
  macro.Group = ZString("Tabs#Main");
  EXPECT_EQ(Text(*Save(macro), "GUISelectedTab"), "2");
}

// Trigger mode may keep Randomizer but not XYPad4Banks, and Normal mode keeps neither. The save
// clears the flags in the control as well as leaving them out of the node.
TEST(ZMultiParameterStore, ModeFlagsThatDoNotBelongAreCleared) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  macro.Mode = ZMultiParameter::kTrigger;
  macro.Randomizer = macro.XYPad4Banks = true;
  auto node = Save(macro);
  EXPECT_TRUE(macro.Randomizer);
  EXPECT_FALSE(macro.XYPad4Banks);
  EXPECT_EQ(Text(*node, "Randomizer"), "1");
  EXPECT_FALSE(node->HasAttribute(ZHashedName("XYPad4Banks")));
  macro.Mode = ZMultiParameter::kNormal;
  macro.Randomizer = macro.XYPad4Banks = true;
  Save(macro);
  EXPECT_FALSE(macro.Randomizer || macro.XYPad4Banks);
}

TEST(ZMultiParameterStore, CompactValueAndLoadParticipation) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  // An out-of-range value is clamped, 1.5 to 1.0, and reaches both the value and the processing
  // value.
  macro.LoadValue(1.5);
  EXPECT_EQ(macro.GetValue(), 1.0);
  EXPECT_EQ(macro.Value.Processing(), 1.0);
  // Leaving presets out affects the load asked for with true. The other kind of load still
  // includes the control.
  macro.StorableInPresets = false;
  EXPECT_FALSE(macro.TakesPartInLoad(true));
  EXPECT_TRUE(macro.TakesPartInLoad(false));
  macro.ControlsMPs = true;
  EXPECT_TRUE(macro.ControlsOtherMultiParameters());
}

}  // namespace

}  // namespace multi_parameter_store_test
