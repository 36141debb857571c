// The tempo parameter's texts and store rule, and the store of a
// continuous value under its ID (or its name).
#include <gtest/gtest.h>

#include <memory>

#include "params/ZPercentParameter.h"
#include "params/ZStoreContext.h"
#include "params/ZTempoParameter.h"
#include "settings/ZSettingsNode.h"
#include "system/ZVariant.h"

namespace ztempo_parameter_test {

// Sets no kHashPrefix flag, so keys are plain, such as "Tempo" and not "#Tempo". The context only
// points to the node, which must outlive it.
ZStoreContext Context(ZDataNode& node, bool saving) {
  ZStoreContext context;
  context.flags = saving ? ZStoreContext::kSaving : 0;
  context.node = &node;
  return context;
}

void DefineTempo(ZTempoParameter& tempo) {
  tempo.Value().SetRange(10.0, 3200.0);
  tempo.Value().SetDefault(10.0);
  tempo.Value().SetZeroText(ZString("Off"));
  tempo.Init(nullptr, ZString("Tempo"), ZString("Tempo"), ZString());
}

TEST(ZTempoParameter, ShowsOffAtItsMinimumAndBpmAbove) {
  ZTempoParameter tempo;
  DefineTempo(tempo);
  EXPECT_DOUBLE_EQ(tempo.Processing(), 10.0);
  EXPECT_EQ(tempo.GetValueText().ToU16(), u"Off");
  // The minimum is compared with a small tolerance: 1e-11 above 10 still reads "Off".
  tempo.Part().StoreRaw(10.0 + 1e-11);
  EXPECT_EQ(tempo.GetValueText().ToU16(), u"Off");
  tempo.Part().StoreRaw(96.0);
  EXPECT_EQ(tempo.GetValueText().ToU16(), u"96.0000 bpm");
}

TEST(ZTempoParameter, StoresAgainstItsKeysDefaultAndLoadsWithinItsRange) {
  struct Case {
    const char* name;
    bool present;
    double stored;
    double loaded;
  };
  // A stored number is clamped to 10 to 3200, so 5 loads as 10 and 5000 as 3200; a missing key
  // gives the default passed to Store.
  for (const Case& c : {Case{"missing", false, 0, 10.0}, Case{"below", true, 5.0, 10.0},
                        Case{"above", true, 5000.0, 3200.0}, Case{"inside", true, 140.0, 140.0}}) {
    SCOPED_TRACE(c.name);
    ZTempoParameter tempo;
    DefineTempo(tempo);
    ZDataNode node(ZString("Arp"));
    if (c.present) node.SetAttribute(ZHashedName("Tempo"), ZVariant(c.stored));
    tempo.Store(Context(node, false), ZHashedName("Tempo"), 10.0);
    EXPECT_DOUBLE_EQ(tempo.Processing(), c.loaded);
    EXPECT_DOUBLE_EQ(tempo.Part().Value(), c.loaded);
    ZDataNode written(ZString("Arp"));
    tempo.Store(Context(written, true), ZHashedName("Tempo"), 10.0);
    // The key is written only when the value differs from that default. In the "below" case the
    // loaded node had the key, yet clamping to 10 makes it equal to the default, so it isn't
    // written again.
    EXPECT_EQ(written.HasAttribute(ZHashedName("Tempo")), c.loaded != 10.0);
  }
}

TEST(ZTempoParameter, AValueIsStoredByItsIDOrElseItsName) {
  for (const bool withId : {true, false}) {
    ZPercentParameter depth;
    depth.Value().SetRange(0.0, 2.0);
    depth.Value().SetDefault(0.5);
    // 1.25 differs from the default 0.5, otherwise the save would have nothing to show.
    depth.Value().StoreRaw(1.25);
    depth.InitContinuous(nullptr, ZString("Depth name"), withId ? ZString("DepthId") : ZString(), ZString());
    ZDataNode node(ZString("Item"));
    ZParameter::StoreValueByID(depth, Context(node, true));
    const ZHashedName key(withId ? "DepthId" : "Depth name");
    ASSERT_TRUE(node.HasAttribute(key));
    // The value itself is stored, not its position, which would be 1.25 / 2 = 0.625.
    EXPECT_DOUBLE_EQ(node.GetAttribute().GetDouble(), 1.25);
    ZDataNode empty(ZString("Item"));
    ZParameter::StoreValueByID(depth, Context(empty, false));
    EXPECT_DOUBLE_EQ(depth.Processing(), 0.5) << "a missing key loads the default";
  }
}

}  // namespace ztempo_parameter_test
