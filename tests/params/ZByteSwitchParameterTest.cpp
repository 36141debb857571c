/*
 * Exercises a two-state parameter through its inits, its change notice, saving and loading, an
 * owned preset manager and a bound control. Two fakes record the calls that reach the manager and
 * the control, so the tests can count them or see which path was taken. The storage tests save one
 * parameter into a node and load from it, with the section option bits deciding whether the
 * collapse state takes part.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gui/ZControlStateBits.h"
#include "gui/ZParameterControl.h"
#include "params/ZByteSwitchParameter.h"
#include "presets/ZPresetManager.h"
#include "tests/params/ZKindTestSupport.h"
#include "tests/params/ZTestParameterHost.h"

namespace byte_switch_parameter_test {

namespace {

// The death count lives outside the object, because the destructor writes through the pointer and
// the test reads the count after the manager is gone.
class ZFakePresetManager : public ZPresetManager {
 public:
  explicit ZFakePresetManager(int* deaths) : deaths_(deaths) {}
  ~ZFakePresetManager() override { ++*deaths_; }
  void GenerateRandomSettings() override { ++randomized; }
  void UpdateCaption() override { ++captions; }
  int randomized = 0;
  int captions = 0;

 private:
  int* deaths_;
};

// Both enabling methods write the same field, but only SetEnabled raises relaidOut, so a test can
// tell a direct bit write from the ordinary route.
class ZFakeSwitchControl : public ZParameterControl, public ZControlStateBits {
 public:
  void SetEnabled(bool e) override { relaidOut = true, enabled = e; }
  bool SetVisible(bool v) override {
    visible = v;
    return true;
  }
  void SetOnStateBit(bool on) override { onBit = on; }
  void SetEnabledBit(bool e) override { enabled = e; }
  bool enabled = false, visible = false, onBit = false, relaidOut = false;
};

ZDataNode* SaveSection(ZDataNode& node, ZByteSwitchParameter& p) {
  SaveParameters(node, p);
  return &node;
}

TEST(ZByteSwitchParameterTest, InitsAndSwitching) {
  ZTestParameterHost host;
  ZByteSwitchParameter plain;
  // The final true comes back as kOptionArgument. An init without a default leaves the switch
  // unregistered with the host, unlike InitWithDefault below.
  plain.Init(&host, ZString("Section"), ZString(""), ZString(""), true);
  EXPECT_EQ(plain.GetKind(), 7);
  EXPECT_EQ(plain.GetValueCount(), 2);
  EXPECT_EQ(plain.SectionOptions(), 0x50);
  EXPECT_EQ(plain.ValueOptions(), ZByteSwitchParameter::kOptionArgument);
  EXPECT_EQ(plain.ControlStyle(), 2);
  EXPECT_TRUE(plain.HasHostFlag(ZParameter::kHostStepped | ZParameter::kHostUnregistered));
  EXPECT_TRUE(plain.HasHostFlag(ZParameter::kHostUnregistered));

  ZByteSwitchParameter p;
  p.InitWithDefault(&host, ZString("Band"), ZString(""), ZString(""), false, 1);
  EXPECT_FALSE(p.HasHostFlag(ZParameter::kHostUnregistered));
  EXPECT_EQ(p.ValueOptions(), ZByteSwitchParameter::kValueStored);
  EXPECT_EQ(p.GetDefaultNormalized(), 1.0);
  ZEventCounter change;
  change.Listen(p.OnChange);
  // The switch starts on from its default of 1, and 0.7 still means on, so nothing changes and no
  // notice is queued. 0.49 falls on the off side and queues one.
  EXPECT_FALSE(p.SetNormalized(0.7));
  EXPECT_EQ(p.OnChange.PendingCount(), 0);
  EXPECT_TRUE(p.SetNormalized(0.49));
  EXPECT_FALSE(p.IsOn());
  EXPECT_EQ(p.OnChange.PendingCount(), 1);
  EXPECT_EQ(p.GetValueText().ToU16(), u"Off");
  EXPECT_EQ(p.ParseNormalized(ZString("0")), 0.0);
  // The notice stays pending until the tick delivers it to the listener.
  RunGuiTick();
  EXPECT_EQ(change.count, 1);
}

TEST(ZByteSwitchParameterTest, StoresValueCollapseStateAndPresetReference) {
  struct Row {
    bool withDefault;
    uint8_t sectionOptions;
    int8_t collapse;
    bool valueWritten;
    bool collapseWritten;
  };
  // Bit 0x04 lets the collapse state be stored at all. With it alone, a state of 0 is left out and
  // -1 is written; adding 0x08 (0x5C) writes 0 as well.
  const Row rows[] = {
      {true, 0x54, 0, true, false},
      {true, 0x5C, 0, true, true},  // 0x08: the open state is written too
      {false, 0x54, -1, false, true},
      {false, 0x50, -1, false, false},  // no collapse state kept
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "options " << int{row.sectionOptions} << " default " << row.withDefault);
    ZByteSwitchParameter p;
    if (row.withDefault)
      p.InitWithDefault(nullptr, ZString("Eq"), ZString(""), ZString(""), false, 1);
    else
      p.Init(nullptr, ZString("Eq"), ZString(""), ZString(""), false);
    p.SetSectionOptions(row.sectionOptions);
    p.SetCollapseState(row.collapse);
    // The value is moved off its initial state: a default of 1 goes to 0, while the plain switch
    // goes on, so a value that is wrongly stored would show after loading.
    p.SetNormalized(row.withDefault ? 0.0 : 1.0);
    ZDataNode node;
    SaveSection(node, p);
    EXPECT_EQ(node.HasAttribute(ZHashedName("#Eq")), row.valueWritten);
    EXPECT_EQ(node.HasAttribute(ZHashedName("#EqCollapsed")), row.collapseWritten);
    if (row.valueWritten) {
      // GetAttribute takes no name and reads the attribute that HasAttribute has just found, so
      // the lookup must come first. -9 stands for a missing one.
      EXPECT_EQ(node.HasAttribute(ZHashedName("#Eq")) ? node.GetAttribute().GetInt32() : -9, 0);
    }

    ZByteSwitchParameter q;
    if (row.withDefault)
      q.InitWithDefault(nullptr, ZString("Eq"), ZString(""), ZString(""), false, 1);
    else
      q.Init(nullptr, ZString("Eq"), ZString(""), ZString(""), false);
    q.SetSectionOptions(row.sectionOptions);
    // With a default of 1, q starts on, so finding it off afterwards proves that the stored 0 was
    // read.
    LoadParameters(node, q);
    EXPECT_FALSE(q.IsOn());  // stored off, or not stored and left at its init
    if ((row.sectionOptions & 0x04) != 0) {
      EXPECT_EQ(q.CollapseState(), row.collapse);
    }
  }
}

TEST(ZByteSwitchParameterTest, MissingCollapseStateAndPresetDocuments) {
  const uint8_t optionsList[] = {0x54, 0x5C};
  for (uint8_t options : optionsList) {
    ZByteSwitchParameter p;
    p.Init(nullptr, ZString("Dyn"), ZString(""), ZString(""), false);
    p.SetSectionOptions(options);
    ZDataNode empty;
    LoadParameters(empty, p);
    // Without 0x08 a state of 0 is not written, so a missing attribute has to load as 0. With 0x08
    // it would have been written, and a missing one loads as -1.
    EXPECT_EQ(p.CollapseState(), (options & 0x08) != 0 ? -1 : 0);

    // A preset document leaves the collapse state as it is.
    ZDataNode preset;
    // Only the outer node carries the flag, while the load is handed the inner one, so the preset
    // mark has to be found through the parent.
    preset.SetFlags(ZDataNode::kPresetFlag);
    preset.SetAttribute(ZHashedName("#DynCollapsed"), ZVariant(int32_t{1}));
    ZDataNode* inner = preset.ProvideSubItem(ZString("Module"));
    inner->SetAttribute(ZHashedName("#DynCollapsed"), ZVariant(int32_t{1}));
    // 5 differs from the stored 1 and from the 0 or -1 of a missing attribute, so its survival
    // shows that the load left the state alone.
    p.SetCollapseState(5);
    LoadParameters(*inner, p);
    EXPECT_EQ(p.CollapseState(), 5);
  }
}

TEST(ZByteSwitchParameterTest, PresetManagerIsTriggeredStoredAndDeleted) {
  int deaths = 0;
  {
    ZByteSwitchParameter p;
    p.Init(nullptr, ZString("Shape"), ZString(""), ZString(""), false);
    p.Trigger();  // nothing to trigger yet
    auto manager = std::make_unique<ZFakePresetManager>(&deaths);
    // The parameter takes ownership in the next line; this plain pointer stays usable only until p
    // is destroyed at the end of the block.
    ZFakePresetManager* m = manager.get();
    p.AdoptPresetManager(std::move(manager));
    p.Trigger();
    EXPECT_EQ(m->randomized, 1);

    ZDataNode none;
    SaveSection(none, p);
    EXPECT_FALSE(none.HasSubItem(ZString("#ShapePresetManager")));  // empty reference: no trace

    // The real reference goes through the sub-item both ways.
    m->CurrentPreset().Path = ZString("Bass~Warm");
    m->CurrentPreset().Name = ZString("Warm");
    ZDataNode node;
    SaveSection(node, p);
    ASSERT_TRUE(node.HasSubItem(ZString("#ShapePresetManager")));
    EXPECT_TRUE(node.GetSubItem()->GetAttributeText(ZHashedName("CurrentPresetID"), ZString()) == "Bass~Warm");
    // Cleared first, so the path and name checked below can only come from the node.
    m->CurrentPreset().Clear();
    LoadParameters(node, p);
    EXPECT_TRUE(m->CurrentPreset().Path == "Bass~Warm");
    EXPECT_TRUE(m->CurrentPreset().Name == "Warm");

    ZFakeSwitchControl control;
    p.BindControl(&control);
    // The same control fills both slots, yet the refresh updates the manager's caption just once.
    p.BindSecondControl(&control);
    EXPECT_TRUE(p.RefreshControl());
    EXPECT_EQ(m->captions, 1);
    // One call empties both slots. The control is declared after p and so is destroyed before it,
    // which would otherwise leave p with dangling pointers.
    p.ForgetControl();
    EXPECT_EQ(p.BoundControl(), nullptr);
    EXPECT_EQ(p.SecondControl(), nullptr);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(ZByteSwitchParameterTest, ControlStateIsWrittenDirectly) {
  ZByteSwitchParameter p;
  // With no control bound there is nothing to write, and the update reports false.
  EXPECT_FALSE(p.UpdateControlState());
  p.InitWithDefault(nullptr, ZString("On"), ZString(""), ZString(""), false, 1);
  ZFakeSwitchControl control;
  p.BindControl(&control);
  EXPECT_TRUE(p.UpdateControlState());
  EXPECT_TRUE(control.onBit);
  EXPECT_TRUE(control.enabled);
  EXPECT_TRUE(control.visible);
  EXPECT_FALSE(control.relaidOut);
  p.SetEnabled(false);
  p.SetNormalized(0.0);
  p.UpdateControlState();
  EXPECT_FALSE(control.onBit);
  EXPECT_FALSE(control.enabled);
}

}  // namespace

}  // namespace byte_switch_parameter_test
