// A macro control's links written to and read from real XML and ZBX
// documents: list order kept, the old links replaced, other items ignored.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "tests/params/multi/ZMacroTestPlugin.h"
#include "tests/plugin/SettingsXmlSupport.h"

namespace ZMacroLinkStoreTest {

using settingsxml::Form;
using settingsxml::Through;
using settingsxml::Utf8;

// The link's label and the full name of its target row, which its stored
// form names the target by.
void Label(ZParameterLink& link, const char* name, const char* target) {
  link.Name = ZString(name);
  link.ParameterName = ZString(target);
}

// The labels of the macro control's links, in list order.
std::string Labels(ZMultiParameter& macro) {
  std::string labels;
  for (const auto& link : macro.Links()) labels += Utf8(link->Name) + ";";
  return labels;
}

int32_t CountItems(const ZDataNode& node, const char* name) {
  int32_t n = 0;
  ZSubItemIterator items;
  items.Start(node, ZString(name));
  while (items.Next()) ++n;
  return n;
}

TEST(ZMacroLinkStore, LinksRoundTripInOrderAndALoadReplacesTheOldList) {
  for (Form form : {Form::kZbx, Form::kXml}) {
    const char* formName = form == Form::kZbx ? "ZBX" : "XML";
    ZMacroPlugin plugin;
    ZMultiParameter& source = plugin.Macro(0);
    Label(plugin.Link(source, plugin.mix, 0.1, 0.9), "first", "Mix");
    Label(plugin.Link(source, plugin.depth, 0.2, 0.8), "second", "Depth");
    Label(plugin.Link(source, plugin.mix, 0.3, 0.7), "third", "Mix");

    ZDataNode node(ZString("MultiParameter0"));
    node.AppendSubItem(ZString("Other"));  // an item of another name before and between the links
    source.StoreLinkList(ZStoreContext{ZStoreContext::kSaving, &node});
    node.AppendSubItem(ZString("Parameters"));
    ASSERT_EQ(CountItems(node, "Parameter"), 3) << formName;
    auto back = Through(node, form);

    ZMultiParameter& target = plugin.Macro(1);
    Label(plugin.Link(target, plugin.depth), "old", "Depth");
    target.StoreLinkList(ZStoreContext{0, back.get()});
    EXPECT_EQ(Labels(target), "first;second;third;") << formName;
    ASSERT_EQ(target.Links().size(), 3u) << formName;
    EXPECT_EQ(target.Links()[0]->Target(), &plugin.mix) << formName;
    EXPECT_EQ(target.Links()[1]->Target(), &plugin.depth) << formName;
    EXPECT_EQ(target.Links()[2]->Target(), &plugin.mix) << formName;
    EXPECT_DOUBLE_EQ(target.Links()[1]->Value.GetNormalized(), 0.2) << formName;
    EXPECT_DOUBLE_EQ(target.Links()[2]->MaxValue.GetNormalized(), 0.7) << formName;

    // A node without links (only other items) leaves the macro control
    // without any: the old ones are gone.
    ZDataNode none(ZString("MultiParameter1"));
    none.AppendSubItem(ZString("Other"));
    auto emptyBack = Through(none, form);
    target.StoreLinkList(ZStoreContext{0, emptyBack.get()});
    EXPECT_TRUE(target.Links().empty()) << formName;
  }
}

}  // namespace ZMacroLinkStoreTest
