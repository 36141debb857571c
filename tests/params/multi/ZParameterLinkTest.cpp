/*
 * Checks how a macro's link to a parameter starts out, travels through settings nodes and shows
 * its value as text. Store works in both directions: given Reading(node) it loads the link, given
 * Writing(node) it fills the node. Loading looks up the stored parameter name and keeps the table
 * row found as TargetIndex, through which the target and its value texts are reached. Values equal
 * to the loading defaults are left out when saving, and those defaults differ from the values of a
 * newly constructed link, so the tests check both sets.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "params/multi/ZParameterLink.h"
#include "settings/ZSettingsNode.h"
#include "tests/params/multi/ZLinkTestSupport.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace parameter_link_test {

namespace {

using settingsxml::Has;
using settingsxml::Keys;
using settingsxml::Reading;
using settingsxml::Text;
using settingsxml::Writing;

std::string Utf8(const ZString& text) { return settingsxml::Utf8(text); }

// The attribute names of a node in their order, joined by blanks.
TEST(ZParameterLink, AFreshLinkIsEnabledOnRowZeroInModeFourWithTheIdentityShape) {
  ZLinkTestPlugin plugin;
  // Taken before the link exists, so that the comparison after reindexing shows whether its
  // parameters entered the table.
  const size_t listed = plugin.TableSize();
  ZParameterLink link(&plugin);
  EXPECT_TRUE(link.ParameterEnabled);
  EXPECT_EQ(link.TargetIndex, 0);
  EXPECT_EQ(link.LinkMode, 4);
  EXPECT_EQ(link.Value.Value().Value(), 0.0);
  EXPECT_EQ(link.MaxValue.Value().Value(), 1.0);
  EXPECT_EQ(link.Range.Value().Value(), 1.0);
  EXPECT_EQ(link.Range.Processing(), 1.0);
  EXPECT_FALSE(link.Invert || link.UseFirstRange || link.ShapeEnabled);
  EXPECT_EQ(link.ValueBackup, -1.0);
  EXPECT_EQ(link.Banks, nullptr);
  for (double x : {0.0, 0.3, 0.75, 1.0}) EXPECT_NEAR(link.CompiledShape.Evaluate(x), x, 1e-12) << x;
  EXPECT_EQ(link.Value.Value().Inc(), 0.00025);
  EXPECT_EQ(link.Value.Value().MaxInc(), 0.0025);
  // Their IDs are their names; none joins the plug-in's list, and only
  // Range reports its edits to the plug-in.
  EXPECT_EQ(Utf8(ZString(link.MaxValue.Id())), "MaxValue");
  EXPECT_EQ(link.Value.Owner(), nullptr);
  EXPECT_EQ(link.Range.Owner(), &plugin);
  plugin.ReindexParameters(true);
  EXPECT_EQ(static_cast<size_t>(plugin.TableSize()), listed);
}

TEST(ZParameterLink, ANodeWithOnlyANameLoadsTheDefaultsOfAStoredLink) {
  ZLinkTestPlugin plugin;
  ZParameterLink link(&plugin);
  // Values unlike the defaults go in first; otherwise the checks could not tell a field that was
  // reset from one the load never touched.
  link.Value.Value().StoreRaw(0.1);
  link.Range.Value().StoreRaw(0.2);
  link.Invert = link.UseFirstRange = link.ShapeEnabled = true;
  ZDataNode node;
  node.SetAttribute(ZHashedName("ParameterName"), ZVariant("Mix"));
  link.Store(Reading(node));
  EXPECT_TRUE(link.ParameterEnabled);
  EXPECT_EQ(link.TargetIndex, plugin.RowOf(plugin.mix));
  EXPECT_EQ(link.Target(), &plugin.mix);
  // The loading default is 0.5, while construction gives 0.0. Processing has to follow, so a load
  // also updates the value used for processing.
  EXPECT_EQ(link.Value.Value().Value(), 0.5);
  EXPECT_EQ(link.Value.Processing(), 0.5);
  EXPECT_EQ(link.MaxValue.Value().Value(), 1.0);
  EXPECT_EQ(link.Range.Value().Value(), 1.0);
  EXPECT_EQ(link.LinkMode, 0) << "a missing mode is 0, not the creation value";
  EXPECT_FALSE(link.Invert || link.UseFirstRange);
  EXPECT_TRUE(link.ShapeEnabled) << "without a Shape item the switch keeps its value";
}

TEST(ZParameterLink, AnEmptyNameDisablesTheLinkLeavesItWithoutARowAndReadsNothingMore) {
  ZLinkTestPlugin plugin;
  ZTestMacroControl owner(plugin);
  owner.AddLinks(1);
  ZParameterLink& link = owner.Link(0);
  // The node also holds a Value and a Name. Reading stops at the empty parameter name, so the 0.3
  // is not taken over and this name survives.
  link.Name = ZString("kept");
  ZDataNode node;
  node.SetAttribute(ZHashedName("ParameterName"), ZVariant(""));
  node.SetAttribute(ZHashedName("Value"), ZVariant(0.3));
  node.SetAttribute(ZHashedName("Name"), ZVariant("read"));
  link.Store(Reading(node));
  EXPECT_FALSE(link.ParameterEnabled);
  // Index 0 would not do for "no target", since row 0 is a real parameter.
  EXPECT_EQ(link.TargetIndex, ZParameterLink::kNoTarget);
  EXPECT_EQ(link.Value.Value().Value(), 0.0);
  EXPECT_EQ(Utf8(link.Name), "kept");
  // Row 0 is not reported as a link target of a link without a name.
  ASSERT_GT(plugin.TableSize(), 0);
  EXPECT_FALSE(owner.IsLinkTarget(plugin.Row(0).parameter));
  EXPECT_FALSE(link.ResolveTarget());
  EXPECT_EQ(link.Target(), nullptr);
}

TEST(ZParameterLink, ADefaultLinkWritesOnlyItsNameAndMode) {
  ZLinkTestPlugin plugin;
  ZParameterLink link(&plugin);
  link.ParameterName = ZString("Gain");
  // A difference of 5e-11 from the default 0.5 still counts as equal, so no Value attribute is
  // written.
  link.Value.Value().StoreRaw(0.5 + 5e-11);
  ZDataNode node;
  link.Store(Writing(node));
  // FullRange carries LinkMode. It is written even here, where the link still has its creation
  // mode 4, because a missing attribute loads as 0.
  EXPECT_EQ(Keys(node), "ParameterName FullRange");
  EXPECT_EQ(node.SubItems().Count(), 0);
  link.Name = ZString("Drive");
  // The enabled state is written only when it is off; a node without it loads as enabled.
  link.ParameterEnabled = false;
  ZDataNode named;
  link.Store(Writing(named));
  EXPECT_EQ(Keys(named), "ParameterEnabled ParameterName Name FullRange");
  EXPECT_EQ(named.GetAttributeText(ZHashedName("ParameterEnabled"), ZString()).ToU16(), u"0");
}

TEST(ZParameterLink, AChangedLinkComesBackWholeThroughBothForms) {
  ZLinkTestPlugin plugin;
  ZParameterLink link(&plugin);
  link.ParameterName = ZString("Gain");
  link.Name = ZString("Drive");
  // From here on each setting differs from its loading default, so each leaves an attribute.
  // ParameterEnabled stays true and is therefore absent from the expected keys.
  link.Value.Value().StoreRaw(0.25);
  link.MaxValue.Value().StoreRaw(0.75);
  link.Range.Value().StoreRaw(0.5);
  link.LinkMode = 3;
  link.Invert = link.UseFirstRange = link.ShapeEnabled = true;
  link.Shape.ResetToLine(1.0, 0.0);
  ZDataNode node(ZString("Parameter"));
  link.Store(Writing(node));
  EXPECT_EQ(Keys(node), "ParameterName Name Value MaxValue Range FullRange Invert UseFirstRange ShapeEnabled");
  ASSERT_TRUE(node.HasSubItem(ZString("Shape")));

  // Going through XML text as well shows that the numbers and the nested Shape item survive as
  // text, not just in memory.
  std::unique_ptr<ZDataNode> xml = settingsxml::FromXml(settingsxml::ToXml(node));
  ZParameterLink back(&plugin);
  back.Store(Reading(*xml));
  EXPECT_EQ(back.TargetIndex, plugin.RowOf(plugin.gain));
  EXPECT_EQ(Utf8(back.Name), "Drive");
  EXPECT_EQ(back.Value.Value().Value(), 0.25);
  EXPECT_EQ(back.MaxValue.Value().Value(), 0.75);
  EXPECT_EQ(back.Range.Value().Value(), 0.5);
  EXPECT_EQ(back.LinkMode, 3);
  EXPECT_TRUE(back.Invert && back.UseFirstRange && back.ShapeEnabled);
  EXPECT_NEAR(back.CompiledShape.Evaluate(0.25), 0.75, 1e-12) << "the loaded shape is compiled";

  // Switching the shape off drops both the switch and the curve from the node, although link.Shape
  // still holds the falling line. The curve is thus not kept across a save.
  link.ShapeEnabled = false;
  ZDataNode plain;
  link.Store(Writing(plain));
  EXPECT_FALSE(Has(plain, "ShapeEnabled"));
  EXPECT_EQ(plain.SubItems().Count(), 0);
}

TEST(ZParameterLink, TheValueSpeaksInItsTargetsUnitsOrInPercent) {
  ZLinkTestPlugin plugin;
  ZTestMacroControl owner(plugin);
  owner.AddLinks(1);
  ZParameterLink& link = owner.Link(0);
  link.ParameterName = ZString("Gain");
  ASSERT_TRUE(link.ResolveTarget());
  // Attaching gives Value the owner's group lock as its target lock; MaxValue gets none.
  owner.AttachLinks();
  EXPECT_EQ(link.Value.GetTargetLock(), &owner.GroupLock());
  EXPECT_EQ(link.MaxValue.GetTargetLock(), nullptr);
  link.Value.Value().StoreRaw(0.75);
  EXPECT_EQ(Utf8(link.Value.GetValueText()), Utf8(plugin.gain.GetNormalizedText(0.75)));
  EXPECT_EQ(Utf8(link.Value.GetValueText()), "+12.00 dB");
  EXPECT_DOUBLE_EQ(link.Value.ParseNormalized(ZString("-12")), plugin.gain.ParseNormalized(ZString("-12")));

  // One past the last row is no target. Value then falls back to percentages for both showing and
  // parsing instead of failing.
  link.TargetIndex = plugin.TableSize();
  EXPECT_EQ(Utf8(link.Value.GetValueText()), "75.0%");
  EXPECT_EQ(Utf8(link.Value.GetNormalizedText(0.005)), "0.50%");
  EXPECT_DOUBLE_EQ(link.Value.ParseNormalized(ZString("25")), 0.25);
}

TEST(ZParameterLink, FullNamesOutsideTheTableAreEmpty) {
  ZLinkTestPlugin plugin;
  // -1 and the table size are the nearest indices outside either end.
  EXPECT_TRUE(plugin.GetParameterFullName(-1).IsEmpty());
  EXPECT_TRUE(plugin.GetParameterFullName(plugin.TableSize()).IsEmpty());
  EXPECT_EQ(Utf8(plugin.GetParameterFullName(plugin.RowOf(plugin.mix))), "Mix");
}

}  // namespace

}  // namespace parameter_link_test
