// The text parameter: its text as value text, the edit's change notice,
// and its store under "#" + ID in both directions.
#include <gtest/gtest.h>

#include "params/ZTextParameter.h"
#include "settings/ZSettingsNode.h"
#include "tests/params/ZStoreTestSupport.h"
#include "tests/params/ZTestParameterHost.h"

namespace text_parameter_test {

namespace {

TEST(TextParameter, ShowsAndStoresItsText) {
  ZTestParameterHost host;
  ZTextParameter p;
  p.Init(&host, ZString("Expression"), ZString("Expression"), ZString(), ZString("x"));
  EXPECT_EQ(p.GetKind(), 6);
  EXPECT_TRUE(p.HasHostFlag(ZParameterBase::kHostStepped));
  EXPECT_EQ(p.GetValueText(), ZString("x"));
  EXPECT_FALSE(p.SetText(ZString("x")));
  // A formula is shown as it stands (a file-title rule would show "2").
  EXPECT_TRUE(p.SetText(ZString("x/2")));
  EXPECT_EQ(p.GetValueText(), ZString("x/2"));
  EXPECT_EQ(p.DefaultText(), ZString("x"));
}

TEST(TextParameter, AnEditPostsItsChangeNotice) {
  ZTestParameterHost host;
  ZTextParameter p;
  p.Init(&host, ZString("Expression"), ZString("Expression"), ZString(), ZString("x"));
  ZEventCounter changes;
  changes.Listen(p.OnChange);
  p.SetText(ZString("x1"));
  EXPECT_EQ(changes.count, 0);  // deferred to the user-interface thread
  RunGuiTick();
  EXPECT_EQ(changes.count, 1);
  EXPECT_NE(host.stateFlags & 0x02, 0);  // the owner resets before its next block
}

TEST(TextParameter, StoresItsTextUnderTheHashKey) {
  ZTestParameterHost host;
  ZTextParameter p;
  p.Init(&host, ZString("Expression"), ZString("Expression"), ZString(), ZString("x"));
  ZDataNode node(ZString("state"));
  SaveParameters(node, p);  // the default text is written too
  EXPECT_EQ(node.GetAttributeText(ZHashedName("#Expression"), ZString("?")), ZString("x"));

  p.SetText(ZString("0.3*x + 0.2*x1"));
  ZDataNode edited(ZString("state"));
  SaveParameters(edited, p);
  ZDataNode copy(ZString("copy"));
  ThroughBinaryForm(edited, copy);
  ZTextParameter loaded;
  loaded.Init(&host, ZString("Expression"), ZString("Expression"), ZString(), ZString("x"));
  ZEventCounter changes;
  changes.Listen(loaded.OnChange);
  LoadParameters(copy, loaded);
  EXPECT_EQ(loaded.Text(), ZString("0.3*x + 0.2*x1"));
  RunGuiTick();
  EXPECT_EQ(changes.count, 0);  // loading fires nothing

  // A document without the key gives the default text back.
  ZDataNode empty(ZString("state"));
  empty.SetAttribute(ZHashedName("#"), ZVariant("1"));
  LoadParameters(empty, loaded);
  EXPECT_EQ(loaded.Text(), ZString("x"));
}

}  // namespace

}  // namespace text_parameter_test
