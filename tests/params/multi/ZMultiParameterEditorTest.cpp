// What a macro control offers the editor and the host, and the bindings
// that keep the editor's controls in step, with recording fake controls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/ZMultiParameterControls.h"
#include "gui/ZValueControlOwner.h"
#include "params/multi/ZContentListValue.h"
#include "params/multi/ZLinkRangeParameter.h"
#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "tests/params/multi/ZMacroTestPlugin.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace multi_parameter_editor_test {

namespace {

using settingsxml::Utf8;

// Both flags start false, so a true one proves that an update reached the control.
struct ZFakeControl : ZStateControl, ZRefreshableControl {
  void SetEnabled(bool on) override { enabled = on; }
  void SetVisible(bool on) override { visible = on; }
  void Refresh() override { ++refreshes; }
  bool enabled = false;
  bool visible = false;
  int32_t refreshes = 0;
};

// Writes the requested entry controls into one string, in call order and each with a trailing
// space, so one comparison checks kind, range and number together. The bounds are cut to whole
// numbers.
struct ZFakeControlOwner : ZValueControlOwner {
  void AddNoteToFrequencyControl(ZValuePart&) override { added += "note "; }
  void AddFrequencyEntryControl(ZValuePart&, double lo, double hi) override {
    added += "frequency " + std::to_string(static_cast<int>(lo)) + "-" + std::to_string(static_cast<int>(hi)) + " ";
  }
  std::string added;
};

TEST(ZMultiParameterEditor, StepCountsByMode) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  EXPECT_EQ(macro.Value.GetValueCount(), 0);
  // Two steps still report 0, like the untouched parameter, while five report 5.
  macro.StepCount.Value().SetValue(2);
  EXPECT_EQ(macro.Value.GetValueCount(), 0);
  macro.StepCount.Value().SetValue(5);
  EXPECT_EQ(macro.Value.GetValueCount(), 5);
  // With the macro control's flag and the plug-in's flag both set, the same five steps report 0
  // again.
  macro.AllowSteppedContinuous = plugin.ContinuousMultiParameterSteps = true;
  EXPECT_EQ(macro.Value.GetValueCount(), 0);
  // Switch mode reports its two positions although StepCount still holds 5 and both flags are
  // still set.
  macro.Mode = ZMultiParameter::kSwitch;
  EXPECT_EQ(macro.Value.GetValueCount(), 2);
  macro.Mode = ZMultiParameter::kBanks;
  macro.Cyclic = true;
  macro.EditorMode = 14;  // "Selector"
  EXPECT_EQ(macro.Value.GetValueCount(), 5);
}

TEST(ZMultiParameterEditor, DisplayNamesHelpAndGroupKey) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  EXPECT_FALSE(macro.Value.HasCustomName());
  EXPECT_EQ(Utf8(macro.Value.GetCustomName(true)), "");
  macro.Name = ZString("Width");
  EXPECT_EQ(Utf8(macro.Value.GetCustomName(false)), "Width");
  // Passing true puts the group in front with an arrow; passing false puts it behind the name in
  // parentheses.
  macro.Group = ZString("Tabs#Space");
  EXPECT_EQ(Utf8(macro.Value.GetCustomName(true)), "Tabs#Space -> Width");
  EXPECT_EQ(Utf8(macro.Value.GetCustomName(false)), "Width (Tabs#Space)");
  EXPECT_EQ(Utf8(macro.GetGroupKey()), "Space");
  // A leading asterisk empties the short form altogether, group included, while the long form
  // keeps the name with its asterisk.
  macro.Name = ZString("*Hidden");
  EXPECT_EQ(Utf8(macro.Value.GetCustomName(false)), "");
  EXPECT_EQ(Utf8(macro.Value.GetCustomName(true)), "Tabs#Space -> *Hidden");
  // Without a # the whole group is the key; with one, as in Tabs#Space above, the key is the part
  // after it.
  macro.Group = ZString("Plain");
  EXPECT_EQ(Utf8(macro.GetGroupKey()), "Plain");

  struct Case {
    const char* info;
    int32_t editorMode;
    const char* help;
  };
  // Line breaks turn into paragraph tags only when the text has no tags of its own: the row with
  // bold tags keeps its newline, and the lone > in "a > b" does not count as a tag. In editor mode
  // 31 the text before the first tag is dropped, and the untagged text in mode 32 gives nothing. A
  // # name that matches no help text gives an empty string rather than the name itself.
  const Case cases[] = {
      {"one\ntwo", 0, "one<p>two"},
      {"<b>one</b>\ntwo", 0, "<b>one</b>\ntwo"},
      {"a > b\nc", 0, "a > b<p>c"},
      {"order first <i>x</i>", 31, "<i>x</i>"},
      {"no tags", 32, ""},
      {"#NoSuchHelpText", 0, ""},
  };
  for (const Case& c : cases) {
    macro.Info = ZString(c.info);
    macro.EditorMode = c.editorMode;
    EXPECT_EQ(Utf8(macro.Value.GetHelp()), c.help) << c.info;
  }
}

TEST(ZMultiParameterEditor, UnitControlsFollowTheValueText) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  macro.Mode = ZMultiParameter::kBanks;
  macro.ValueMode = 3;
  // With a single bank, the name set in the loop is the text that decides which entry control is
  // offered.
  macro.SetBankCount(1);
  struct Case {
    const char* text;
    const char* added;
  };
  // The frequency control needs a high enough number: 15 Hz is refused and 20 Hz accepted. 1.5 kHz
  // passes only because the prefix is scaled to 1500, as a bare 1.5 would lie below the refused
  // 15. A unit without a number, a number without a known unit or a negative frequency adds
  // nothing.
  for (const Case& c : {Case{"15 Hz", ""}, Case{"20 Hz", "frequency 20-20000 "}, Case{"1.5 kHz", "frequency 20-20000 "},
                        Case{"250 ms", "note "}, Case{"ms", ""}, Case{"Off", ""}, Case{"-30 Hz", ""}}) {
    macro.BankNames[0] = ZString(c.text);
    // A new owner for each case keeps the recorded strings from running together.
    ZFakeControlOwner owner;
    macro.Value.MultiValue().CreateControl(owner);
    EXPECT_EQ(owner.added, c.added) << c.text;
  }
}

TEST(ZMultiParameterEditor, RegistrationOrderKeys) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(1);
  EXPECT_GE(plugin.FindRowOfParameter(&macro.Value), 0);
  EXPECT_EQ(macro.Value.OrderNumber(), 0);
  EXPECT_EQ(macro.Enabled.OrderNumber(), 100500);
  EXPECT_FALSE(macro.Enabled.HasHostFlag(ZParameterBase::kHostVisible));
  EXPECT_LT(plugin.FindRowOfParameter(&macro.Speed), 0);  // no details asked

  plugin.LeadingMultiParameterCount = 3;
  plugin.MultiParameterDetails = true;
  plugin.RaisedMultiParameterOrderFloor = true;
  // Order numbers are assigned during registration, so the changed settings take effect only once
  // the table is cleared and filled again.
  plugin.ClearParameters();
  plugin.RegisterParameters();
  // A leading macro control is ordered by its index minus the leading count: 1 - 3 = -2 here, and
  // 0 - 1 = -1 for macro control 0 further down.
  EXPECT_EQ(macro.Value.OrderNumber(), -2);
  EXPECT_EQ(macro.Speed.OrderNumber(), 80501);
  EXPECT_EQ(macro.StepCount.OrderNumber(), 100400);
  EXPECT_EQ(macro.SwitchTime.OrderNumber(), 30);
  EXPECT_GE(plugin.FindRowOfParameter(&macro.Speed), 0);

  // The plug-in acts as its own parent just for this registration; the pointer is reset before the
  // lookups that follow.
  plugin.ParentPlugin = &plugin;  // as a child
  // Only index 0 is below the leading count now, so macro control 1 gets 30 and not 1 - 1 = 0.
  plugin.LeadingMultiParameterCount = 1;
  plugin.ClearParameters();
  plugin.RegisterParameters();
  plugin.ParentPlugin = nullptr;
  EXPECT_EQ(plugin.Macro(0).Value.OrderNumber(), -1);
  EXPECT_EQ(macro.Value.OrderNumber(), 30);
}

// With details on, a macro control's published link ranges have hidden rows
// of their own: link 1's after Visible at the floor n, links 2 to 8's after
// Step count at 71 (rows 5 to 8 keep their 120000); a host name reaches the
// link through them.
TEST(ZMultiParameterEditor, PublishedLinkRangesAreRowsOfTheirOwn) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(1);
  macro.ParameterRangesEnabled = true;
  // This has to succeed before RangeParameters is dereferenced below.
  ASSERT_TRUE(macro.UpdateRangeParameters());
  plugin.ClearParameters();
  plugin.RegisterParameters();
  ZLinkRangeTable& table = *macro.RangeParameters;
  EXPECT_LT(plugin.FindRowOfParameter(&table.At(0, 0)), 0) << "no details asked";

  plugin.MultiParameterDetails = true;
  plugin.ClearParameters();
  plugin.RegisterParameters();
  const int32_t visible = plugin.FindRowOfParameter(&macro.Visible);
  const int32_t step = plugin.FindRowOfParameter(&macro.StepCount);
  for (int32_t kind = 0; kind < ZLinkRangeTable::kKinds; ++kind) {
    EXPECT_EQ(plugin.FindRowOfParameter(&table.At(0, kind)), visible + 1 + kind);
    EXPECT_EQ(table.At(0, kind).OrderNumber(), 3);
  }
  for (int32_t row = 1; row < ZLinkRangeTable::kRows; ++row)
    for (int32_t kind = 0; kind < ZLinkRangeTable::kKinds; ++kind) {
      ZLinkRangeParameter& range = table.At(row, kind);
      // Later links follow in blocks of three kinds: row 4 with kind 2 sits at step + 1 + 9 + 2 =
      // step + 12.
      EXPECT_EQ(plugin.FindRowOfParameter(&range), step + 1 + (row - 1) * 3 + kind);
      // Rows count from 0 here, so row > 3 means links 5 to 8.
      EXPECT_EQ(range.OrderNumber(), row > 3 ? 120000 : 71);
      EXPECT_FALSE(range.HasHostFlag(ZParameterBase::kHostVisible));
    }
  const int32_t row = plugin.FindRowOfParameter(&table.At(0, ZLinkRangeParameter::kRange));
  // Both numbers in the name count from 1: macro control index 1 is Param 2, and table row 0 is
  // Parameter 1.
  EXPECT_TRUE(plugin.GetParameterFullName(row) == "MultiParameters - Param 2 - Parameter 1 Range");

  auto link = std::make_unique<ZParameterLink>(&plugin);
  // Taken before the move, since the unique_ptr is empty afterwards while the link itself stays at
  // the same address.
  ZParameterLink& first = *link;
  macro.Links().push_back(std::move(link));
  // The link was added after registration, yet the row reaches it, because the entry finds its
  // link by index when the value is set.
  EXPECT_TRUE(plugin.Row(row).parameter->SetNormalized(0.25));
  EXPECT_DOUBLE_EQ(first.Range.GetNormalized(), 0.25);
}

// The rows of a macro control's own switches are grouped under its value
// parameter's name, whatever the macro control is called: stored links
// name them so.
TEST(ZMultiParameterEditor, SwitchRowsAreGroupedByTheValueParameterName) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(1);
  macro.Name = ZString("Link");
  macro.Group = ZString("I/O");
  // Registering again after the rename gives the new name and group a chance to enter the row
  // names; the expected names contain neither.
  plugin.ClearParameters();
  plugin.RegisterParameters();
  const int32_t row = plugin.FindRowOfParameter(&macro.Enabled);
  ASSERT_GE(row, 0);
  EXPECT_TRUE(plugin.GetParameterFullName(row) == "MultiParameters - Param 2 - Enabled");
  EXPECT_TRUE(plugin.GetParameterFullName(plugin.FindRowOfParameter(&macro.Visible)) ==
              "MultiParameters - Param 2 - Visible");
}

TEST(ZMultiParameterEditor, SelectorItems) {
  ZMacroPlugin plugin;
  ZMultiParameter& macro = plugin.Macro(0);
  macro.Mode = ZMultiParameter::kSwitch;
  ZContentListValue two;
  macro.FillSelectorItems(two);
  ASSERT_EQ(two.Count(), 2);
  EXPECT_EQ(Utf8(two.GetTextAt(0.0)), "0.00%");
  EXPECT_EQ(Utf8(two.GetTextAt(1.0)), "100.0%");
  EXPECT_EQ(two.Index(), 0);  // 0.5 to even
  EXPECT_EQ(macro.Selector, &two);

  macro.Mode = ZMultiParameter::kBanks;
  // Each bank exercises one label rule: a plain name is used as it is, an empty name becomes the
  // bank's number counted from 1, a leading tilde is dropped, and a second label wins over the
  // name, so the last item reads Label and not Top.
  macro.BankNames = {ZString("Low"), ZString(""), ZString("~<b>Hi</b>"), ZString("Top")};
  macro.BankSecondLabels = {ZString(""), ZString(""), ZString(""), ZString("Label")};
  ZContentListValue banks;
  macro.FillSelectorItems(banks);
  ASSERT_EQ(banks.Count(), 4);
  EXPECT_EQ(Utf8(banks.GetContentAtIndex(0).GetText()), "Low");
  EXPECT_EQ(Utf8(banks.GetContentAtIndex(1).GetText()), "2");
  EXPECT_EQ(Utf8(banks.GetContentAtIndex(2).GetText()), "<b>Hi</b>");
  EXPECT_TRUE(banks.GetContentAtIndex(2)->IsFormatted());
  EXPECT_EQ(Utf8(banks.GetContentAtIndex(3).GetText()), "Label");
  EXPECT_EQ(banks.Index(), 2);  // 3 x 0.5 = 1.5 to even
  // A list that has items keeps them.
  macro.FillSelectorItems(two);
  EXPECT_EQ(two.Count(), 2);
  // Passing the filled list did not make it the current selector either; that is still the list
  // filled last.
  EXPECT_EQ(macro.Selector, &banks);

  // Value mode 7 labels banks by number, so the fourth shows 4 despite having both a name and a
  // second label.
  macro.ValueMode = 7;
  ZContentListValue numbers;
  macro.FillSelectorItems(numbers);
  EXPECT_EQ(Utf8(numbers.GetContentAtIndex(3).GetText()), "4");
}

TEST(ZMultiParameterEditor, ContentListLookups) {
  ZContentListValue list;
  EXPECT_EQ(Utf8(list.GetText()), "");
  std::vector<ZControlContentRef> items;
  for (const char* t : {"A", "B", "C", "D"}) items.push_back(ZControlContentRef::FromString(ZString(t), 0));
  list.SetItems(items);
  // The expected indices fit position times item count minus one half, rounded with halves to even
  // and limited to 0 to 3. For four items, 0.25 gives 0.5 and so 0, 0.5 gives 1.5 and so 2, and
  // 0.75 gives 2.5 and so 2. Positions outside 0 to 1 land on the end items.
  const double xs[] = {0.0, 0.25, 0.4, 0.5, 0.75, 1.0, -0.5, 1.5};
  const int32_t expected[] = {0, 0, 1, 2, 2, 3, 0, 3};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(list.IndexOf(xs[i]), expected[i]) << xs[i];
  // Matching ignores case: "c" finds item C.
  EXPECT_TRUE(list.SetText(ZString("c")));
  EXPECT_EQ(list.Index(), 2);
  list.ClearChanged();
  // The result tells whether the index moved, not whether the text was found. Choosing the current
  // item again returns false but still marks the list changed, whereas an unknown text returns
  // false and leaves both the mark and the index alone.
  EXPECT_FALSE(list.SetText(ZString("C")));
  EXPECT_TRUE(list.Changed());
  list.ClearChanged();
  EXPECT_FALSE(list.SetText(ZString("nope")));
  EXPECT_FALSE(list.Changed());
  EXPECT_EQ(Utf8(list.GetText()), "C");
  EXPECT_DOUBLE_EQ(list.GetPositionOf(ZString("d")), 1.0);
  // An unknown text yields 0.0, which is a valid position, so this result alone does not show that
  // the lookup failed.
  EXPECT_EQ(list.GetPositionOf(ZString("nope")), 0.0);
  // 0.4 maps to index 1 as in the table above, and the very object stored in the list is handed
  // back.
  EXPECT_EQ(list.GetContentAt(0.4).get(), items[1].get());
}

class ZBindingTest : public ::testing::Test {
 protected:
  // Follows the binding with an explicit update, so the fakes hold current states on return. A
  // title macro control, when given, gates the controls through its own value.
  void Bind(ZMultiParameter& macro, ZMultiParameter* title = nullptr) {
    macro.BindControls({&a, &b}, title);
    macro.UpdateControlStates();
  }
  ZMacroPlugin plugin;
  ZFakeControl a;
  ZFakeControl b;
};

TEST_F(ZBindingTest, NothingBoundDoesNothing) {
  ZMultiParameter& macro = plugin.Macro(0);
  // No controls are bound and no selector list has been filled, so both calls must cope with
  // having nothing to work on.
  macro.UpdateControlStates();
  macro.OnSelectorChanged();
  EXPECT_FALSE(a.enabled || a.visible);
}

TEST_F(ZBindingTest, EnabledAdvancedTitleAndBypass) {
  ZMultiParameter& macro = plugin.Macro(1);
  Bind(macro);
  EXPECT_TRUE(a.enabled && a.visible && b.enabled && b.visible);
  macro.Enabled.SetNormalized(0.0);  // its listener updates the controls
  macro.UpdateControlStates();
  EXPECT_FALSE(a.enabled || b.enabled);
  macro.Enabled.SetNormalized(1.0);

  // An advanced macro control has its controls both hidden and disabled until the plug-in's
  // AdvancedView is on.
  macro.Advanced = true;
  macro.UpdateControlStates();
  EXPECT_FALSE(a.visible || a.enabled);
  plugin.AdvancedView = true;
  macro.UpdateControlStates();
  EXPECT_TRUE(a.visible && a.enabled);

  ZMultiParameter& title = plugin.Macro(0);
  // The title's value acts as a switch with its threshold between these two settings: 0.4 disables
  // the controls but leaves them visible, and 0.5 enables them.
  title.Value.SetQuietly(0.4);
  Bind(macro, &title);
  EXPECT_FALSE(a.enabled);
  EXPECT_TRUE(a.visible);
  title.Value.SetQuietly(0.5);
  macro.UpdateControlStates();
  EXPECT_TRUE(a.enabled);

  // Bypass alone leaves the controls visible; they disappear only in combination with
  // HideOnBypass.
  plugin.Bypass.SetNormalized(1.0);
  macro.UpdateControlStates();
  EXPECT_TRUE(a.visible);
  macro.HideOnBypass = true;
  macro.UpdateControlStates();
  EXPECT_FALSE(a.visible || b.visible);
  plugin.Bypass.SetNormalized(0.0);
  macro.UpdateControlStates();
  EXPECT_TRUE(a.visible);

  // Releasing drops the control list and the title pointer, but HideOnBypass survives because it
  // is not part of the binding.
  macro.ReleaseControls();
  EXPECT_TRUE(macro.Controls.empty());
  EXPECT_EQ(macro.TitleMultiParameter, nullptr);
  EXPECT_TRUE(macro.HideOnBypass);
}

TEST_F(ZBindingTest, SelectorPositionsAndChoices) {
  ZMultiParameter& macro = plugin.Macro(0);
  macro.Mode = ZMultiParameter::kBanks;
  ZContentListValue list;
  // Control a is both the list's own control and a bound one, so refreshes caused by the list can
  // be counted on it.
  list.SetControl(&a);
  macro.FillSelectorItems(list);
  macro.Value.SetQuietly(0.5);
  Bind(macro);
  EXPECT_EQ(list.Index(), 2);
  EXPECT_EQ(a.refreshes, 2);  // once per bound control
  macro.Cyclic = true;
  // In a cyclic macro control the end of the range meets its start, so 1.0 selects index 0 and not
  // the last item.
  macro.Value.SetQuietly(1.0);
  macro.UpdateControlStates();
  EXPECT_EQ(list.Index(), 0);

  // Switch mode: two items; choosing position 0 moves the value and the link.
  ZMultiParameter& toggle = plugin.Macro(1);
  toggle.Mode = ZMultiParameter::kSwitch;
  plugin.Link(toggle, plugin.mix);
  ZContentListValue items;
  toggle.FillSelectorItems(items);
  // With two items 0.6 rounds up to index 1, so choosing index 0 below is a real change.
  toggle.Value.SetQuietly(0.6);
  Bind(toggle);
  EXPECT_EQ(items.Index(), 1);
  items.SetIndex(0);
  // Carries the list's choice to the value, and from there through the link, whose range is 0 to
  // 1, to mix.
  toggle.OnSelectorChanged();
  EXPECT_EQ(toggle.Value.MultiValue().Value(), 0.0);
  EXPECT_EQ(plugin.mix.Value().Value(), 0.0);

  // One bank without cycling: no division, the maximum.
  macro.Cyclic = false;
  // The bank count minus one is 0 here, so it cannot serve as the divisor that turns an index into
  // a position.
  macro.SetBankCount(1);
  macro.Value.SetQuietly(0.3);
  macro.OnSelectorChanged();
  EXPECT_EQ(macro.Value.MultiValue().Value(), 1.0);
}

TEST_F(ZBindingTest, TriggerRandomizesEachLinkWithOneUndoStep) {
  ZMultiParameter& macro = plugin.Macro(0);
  plugin.Link(macro, plugin.mix);
  plugin.Link(macro, plugin.depth);
  // Equal starting values mean that any difference between the two targets afterwards comes from
  // the trigger.
  plugin.mix.Value().StoreRaw(0.5);
  plugin.depth.Value().StoreRaw(0.5);
  plugin.SetUndoRecording(true);
  macro.OnTrigger();  // Normal mode: nothing
  EXPECT_EQ(plugin.mix.Value().Value(), 0.5);
  // Read after the ignored trigger, so only the one in Trigger mode is counted.
  const int32_t undoBefore = plugin.UndoHistory().Count();

  macro.Mode = ZMultiParameter::kTrigger;
  macro.Randomizer = true;
  Bind(macro);
  macro.OnTrigger();
  // Two links change but the history grows by one, so both changes share a single undo step.
  EXPECT_EQ(plugin.UndoHistory().Count(), undoBefore + 1);
  EXPECT_NE(plugin.mix.Value().Value(), 0.5);
  EXPECT_NE(plugin.depth.Value().Value(), 0.5);
  // Both links span the same range, so one shared random number would give equal results; unequal
  // ones show a separate draw for each link.
  EXPECT_NE(plugin.mix.Value().Value(), plugin.depth.Value().Value());
}

}  // namespace

}  // namespace multi_parameter_editor_test
