// The parameter owner's stores: the "#" marker, the whole list and a run of
// parameters from one switch to the next, with the plug-in's state document
// unchanged by the marker living in one place.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SettingsXmlSupport.h"
#include "ZStoreTestPlugin.h"
#include "params/ZByteSwitchParameter.h"
#include "plugin/ZPresetable.h"
#include "system/ZBlockStream.h"

namespace ZParameterOwnerStoreTest {

using settingsxml::Keys;
using settingsxml::Reading;
using settingsxml::Writing;

// One log is shared by all the parameters of an Owner, so the order of stored is the order in
// which they were stored across the whole list.
struct StoreLog {
  std::vector<std::string> stored;
  // Holds what the latest RecordingParameter saw in its context. A RecordingSwitch leaves it as it
  // was, so a test that reads it needs a plain parameter in its list.
  bool hashPrefix = false;
};

// A parameter of any kind that records its stores ("!" marks force).
class RecordingParameter : public ZParameter {
 public:
  RecordingParameter(StoreLog& log, std::string name, int32_t kind) : log_(log), name_(std::move(name)), kind_(kind) {}
  int32_t GetKind() const override { return kind_; }
  // Nothing is written to the context's node, so a key found there after a run comes from the
  // owner and not from its parameters.
  void Store(const ZStoreContext& context, bool force) override {
    log_.stored.push_back(name_ + (force ? "!" : ""));
    log_.hashPrefix = context.HasHashPrefix();
  }

 private:
  StoreLog& log_;
  std::string name_;
  int32_t kind_;
};

class RecordingSwitch : public ZByteSwitchParameter {
 public:
  RecordingSwitch(StoreLog& log, std::string name) : log_(log), name_(std::move(name)) {
    Init(nullptr, ZString("Sync"), ZString("sync"), ZString(), false);
  }
  void Store(const ZStoreContext&, bool force) override { log_.stored.push_back(name_ + (force ? "!" : "")); }

 private:
  StoreLog& log_;
  std::string name_;
};

// One parameter of a list: 's' a section switch, 'k' one that keeps its
// collapse state, '8' a kind-8 parameter, other letters plain continuous
// parameters; a trailing '-' clears the group-start flag, a '+' sets the
// force bit.
struct Owner {
  // The suffix is cut from the name and turned into flags: "s2-" becomes a switch that logs itself
  // as "s2" and starts no group.
  explicit Owner(const std::vector<std::string>& list) : owner(ZPluginCreationRecord{}) {
    for (const std::string& s : list) {
      std::unique_ptr<ZParameter> p;
      // Without a suffix find_first_of gives npos, and substr then takes the whole string.
      const std::string name = s.substr(0, s.find_first_of("-+"));
      if (name[0] == 's' || name[0] == 'k') {
        auto sw = std::make_unique<RecordingSwitch>(log, name);
        if (name[0] == 'k') sw->SetSectionOptions(sw->SectionOptions() | ZByteSwitchParameter::kKeepsCollapseState);
        p = std::move(sw);
      } else {
        p = std::make_unique<RecordingParameter>(log, name, name[0] == '8' ? 8 : 1);
      }
      // Only this one bit goes; the other GUI flags keep the values the parameter was built with.
      if (s.find('-') != std::string::npos)
        p->SetGuiFlags(static_cast<uint8_t>(p->GuiFlags() & ~ZParameter::kGuiStartsGroup));
      // Called for each parameter with true or false, so the bit does not depend on its default.
      p->ChangeOptionFlag(ZParameterBase::kOptionGroupForce, s.find('+') != std::string::npos);
      // The owner's list takes the raw pointer, which has to be read before the move in the next
      // line empties p. Ownership stays with parameters.
      owner.OwnParameters().push_back(p.get());
      parameters.push_back(std::move(p));
    }
  }
  // The name is private to the two recording classes, so the search makes each parameter store
  // itself and reads the log. The log is empty afterwards, and a run that follows starts from a
  // clean record.
  ZParameter* Named(const std::string& name) {
    for (auto& p : parameters)
      if (Label(*p) == name) return p.get();
    return nullptr;
  }
  std::string Label(ZParameter& p) {
    log.stored.clear();
    ZDataNode scratch(ZString("scratch"));
    // Stored without force, so that "s1+" answers to "s1" and not to "s1!".
    p.Store(Writing(scratch), false);
    // The label is copied before the clear below, which would destroy the string it comes from.
    const std::string label = log.stored.empty() ? "" : log.stored[0];
    log.stored.clear();
    return label;
  }

  // Declared before parameters and so destroyed after them: each one keeps a reference to it.
  StoreLog log;
  ZPresetable owner;
  std::vector<std::unique_ptr<ZParameter>> parameters;
};

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

// A run starts at the given parameter and goes on until a later one ends it. In "s1 a b s2 c" from
// s1, s2 ends it after b; in "s1 a k2 c" the switch k2 does not, and the run reaches c.
TEST(ZParameterOwnerStore, ARunEndsBeforeTheNextGroupStartingSwitchOrKindEight) {
  struct Case {
    const char* what;
    std::vector<std::string> list;
    const char* first;
    const char* stored;
  };
  const Case cases[] = {
      {"a tempo panel's switch and its followers", {"s1", "a", "b", "s2", "c"}, "s1", "s1 a b"},
      {"from a follower", {"s1", "a", "b", "s2", "c"}, "a", "a b"},
      {"the first never stops its run", {"s1", "a", "s2", "c"}, "s2", "s2 c"},
      {"kind eight stops", {"a", "8x", "b"}, "a", "a"},
      {"a kind-eight first runs on", {"8x", "a", "s1", "b"}, "8x", "8x a"},
      {"a switch that keeps its collapse state does not stop", {"s1", "a", "k2", "c"}, "s1", "s1 a k2 c"},
      {"nor one that starts no group", {"s1", "a", "s2-", "8y-", "c"}, "s1", "s1 a s2 8y c"},
      {"to the end of the list", {"a", "b", "c"}, "b", "b c"},
      {"force passes each one's own bit", {"s1+", "a+", "b", "c+", "s2+"}, "s1", "s1! a! b c!"},
      {"only when the first has it", {"s1", "a+", "b+"}, "s1", "s1 a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Owner o(c.list);
    ZParameter* first = o.Named(c.first);
    ASSERT_NE(first, nullptr);
    ZDataNode node(ZString("run"));
    // True means that the first parameter was found in the list.
    EXPECT_TRUE(o.owner.StoreParameterRun(first, Writing(node)));
    EXPECT_EQ(Joined(o.log.stored), c.stored);
    EXPECT_EQ(Keys(node), "#");
  }
}

TEST(ZParameterOwnerStore, AParameterOutsideTheListWritesOnlyTheMarker) {
  Owner o({"s1", "a"});
  // A log of its own tells a store of the stranger apart from a store of the listed parameters.
  StoreLog elsewhere;
  RecordingParameter stranger(elsewhere, "z", 1);
  ZDataNode node(ZString("run"));
  EXPECT_FALSE(o.owner.StoreParameterRun(&stranger, Writing(node)));
  EXPECT_EQ(Keys(node), "#");
  EXPECT_EQ(settingsxml::Text(node, "#"), "1");
  EXPECT_TRUE(o.log.stored.empty());
  EXPECT_TRUE(elsewhere.stored.empty());
}

// Only bit 0 counts: 2 is binary 10 and gives false, 3 is binary 11 and gives true. The text "1"
// reads as the number, and a missing marker counts as a clear bit.
TEST(ZParameterOwnerStore, TheMarkerSetsTheKeyFormFromItsLowBit) {
  struct Case {
    const char* what;
    ZVariant marker;  // empty: no "#"
    bool hashPrefix;
  };
  const Case cases[] = {
      {"1", ZVariant(int32_t{1}), true},  {"2", ZVariant(int32_t{2}), false},
      {"3", ZVariant(int32_t{3}), true},  {"text 1", ZVariant(ZString("1")), true},
      {"missing", ZVariant(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Owner o({"a", "b-"});
    ZDataNode node(ZString("state"));
    // Compared as std::string, so by content and not by pointer. The missing case must leave the
    // attribute out, not write an empty one.
    if (c.what != std::string("missing")) node.SetAttribute(ZHashedName("#"), c.marker);
    ZStoreContext context = Reading(node);
    // Where false is expected the flag is set beforehand, so the test passes only if reading the
    // marker clears it.
    context.flags = static_cast<uint8_t>(context.flags | (c.hashPrefix ? 0 : ZStoreContext::kHashPrefix));
    o.owner.Store(context);
    // The cleared group-start flag of b has no effect here: groups matter to a run, not to the
    // whole store.
    EXPECT_EQ(Joined(o.log.stored), "a b");
    EXPECT_EQ(o.log.hashPrefix, c.hashPrefix);
    // The marker function is also run by itself on a copy, and has to reach the same key form as
    // the whole store.
    ZStoreContext marked = context;
    ZPresetable::StoreIdMarker(marked);
    EXPECT_EQ(marked.HasHashPrefix(), c.hashPrefix);
  }
}

TEST(ZParameterOwnerStore, TheWholeStoreTakesOnlyOwnerStoredParametersAndTheListHelpersTouchEveryOne) {
  Owner o({"a+", "b", "c"});
  // Takes b out of the whole store but leaves it in the list, so the helpers below must still
  // reach it.
  o.parameters[1]->SetStateFlags(static_cast<uint8_t>(o.parameters[1]->StateFlags() & ~ZParameterBase::kStateStored));
  ZDataNode node(ZString("state"));
  o.owner.Store(Writing(node));
  EXPECT_EQ(Joined(o.log.stored), "a c") << "the whole store never forces";
  EXPECT_EQ(Keys(node), "#");

  // Cleared first and then set, so that neither check can pass on the flag's initial value alone.
  o.owner.SetMarksOwnerDirty(false);
  for (auto& p : o.parameters) EXPECT_FALSE(p->HasHostFlag(ZParameterBase::kHostMarksOwnerChanged));
  o.owner.SetMarksOwnerDirty(true);
  for (auto& p : o.parameters) EXPECT_TRUE(p->HasHostFlag(ZParameterBase::kHostMarksOwnerChanged));

  o.owner.ClearParameterList();
  EXPECT_TRUE(o.owner.OwnParameters().empty());
  // A plain clear() would keep the vector's capacity; zero shows that the list gave its memory
  // back.
  EXPECT_EQ(o.owner.OwnParameters().capacity(), 0u);
  EXPECT_TRUE(o.parameters[0]->HasHostFlag(ZParameterBase::kHostMarksOwnerChanged)) << "the parameters stay";
}

// The document the plug-in wrote while it kept its own copy of the marker
// code, byte for byte in the text form and by a hash of the binary form.
TEST(ZParameterOwnerStore, ThePluginStateDocumentIsUnchanged) {
  storetest::ZStoreTestPlugin p;
  p.Initialize();
  p.gain.Value().StoreRaw(0.75);
  p.attack.Value().StoreRaw(0.125);
  p.step.SetNormalized(0.7);
  p.voices.SetNormalized(0.6);
  p.mode.SetNormalized(1.0);
  p.invert.SetNormalized(1.0);
  p.extra.SetNormalized(1.0);
  ZDataNode root(p.SettingsTag());
  p.Store(Writing(root));
  // 0.75 and 0.125 are exact in binary and print short. The step's 0.40000000596 is 0.4 as a
  // single-precision float holds it, so a change of precision on the way would show here.
  EXPECT_EQ(settingsxml::ToXml(root),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<StoreTestsettings #=\"1\" #gain=\"0.75\" #attack=\"0.125\" #step=\"0.40000000596\" #voices=\"10\" "
            "#mode=\"Clip\" #invert=\"1\" #extra=\"1\" Version=\"66816\" MaxLFOBlockSize=\"32\"/>\n");
  ZBlockStream stream;
  root.SaveZbx(stream, false);
  uint64_t hash = 1469598103934665603ull;
  const auto* bytes = reinterpret_cast<const unsigned char*>(stream.Data());
  // The bytes are read as unsigned, since a negative char would be sign-extended and flip the
  // upper bits in the XOR. The multiplication wraps modulo 2^64, and it makes the result depend on
  // the order of the bytes.
  for (int64_t i = 0; i < stream.GetSize(); ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  // Checked apart from the hash, so a failure tells a changed length from changed content.
  EXPECT_EQ(stream.GetSize(), 158);
  EXPECT_EQ(hash, 10557068786055596330ull);
}

}  // namespace ZParameterOwnerStoreTest
