// The product's GUI start: the descriptor's colours become the style's
// colour overrides, and a start that fails tells the user once per attempt
// and opens no editor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ZException.h"
#include "product/CustomPlugin.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
#include "tests/product/ZProductPresetFixture.h"

namespace product_editor_hooks_test {
namespace {

std::vector<std::string> gShown;
void RecordShown(const ZString& text) { gShown.push_back(zplatform::ToUtf8(text)); }

class EditorHooks : public PresetFixture {};

TEST_F(EditorHooks, TheColourNodeHoldsTheDescriptorsColoursThatArePresent) {
  ZDataNode colours(ZString("D"));
  CustomPlugin::FillColourNode(plugin->Document(), colours);
  EXPECT_EQ(zplatform::ToUtf8(colours.GetAttributeText("MainColor0", ZString())), "666666FF");
  EXPECT_EQ(zplatform::ToUtf8(colours.GetAttributeText("MainColor1", ZString())), "CCCCCCFF");
  EXPECT_EQ(zplatform::ToUtf8(colours.GetAttributeText("MainColor2", ZString())), "333333FF");
  EXPECT_EQ(zplatform::ToUtf8(colours.GetAttributeText("MainColor3", ZString())), "999999FF");

  ZDataNode descriptor(ZString("plugin"));
  descriptor.SetAttribute("color0", ZString("102030FF"));
  descriptor.SetAttribute("color1", ZString("405060FF"));
  descriptor.SetAttribute("color3", ZString("708090FF"));
  ZDataNode partial(ZString("D"));
  CustomPlugin::FillColourNode(descriptor, partial);
  EXPECT_TRUE(partial.HasAttribute("MainColor0"));
  EXPECT_TRUE(partial.HasAttribute("MainColor1"));
  EXPECT_FALSE(partial.HasAttribute("MainColor2")) << "a missing colour is left out";
  EXPECT_EQ(zplatform::ToUtf8(partial.GetAttributeText("MainColor3", ZString())), "708090FF");
}

TEST_F(EditorHooks, AFailingStartShowsItsMessageOncePerAttemptAndOpensNoEditor) {
  // The fixture's instance belongs to no GUI module: the start fails.
  gShown.clear();
  ZSetMessageSink(&RecordShown);
  EXPECT_FALSE(plugin->PrepareEditor());
  ASSERT_EQ(gShown.size(), 1u);
  EXPECT_EQ(gShown[0],
            "Could not load the required resources. The software hasn't been installed correctly. Please reinstall "
            "the software and contact our support if that doesn't help.");
  EXPECT_FALSE(plugin->CreateEditor());
  ZSetMessageSink(nullptr);
  EXPECT_EQ(gShown.size(), 2u) << "the second attempt tells the user again";
  EXPECT_EQ(plugin->EditorWindow, nullptr);
}

}  // namespace
}  // namespace product_editor_hooks_test
