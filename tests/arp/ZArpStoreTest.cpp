// The arpeggiator's stored form in the plug-in's state (child "Arp"),
// written and read back through XML and ZBX, and its host rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/arp/ZArpTestRig.h"

namespace zarp_store_test {

using namespace zarptest;
using settingsxml::Form;

// The pointer leads into the tree of `root`, so it is valid only while the caller keeps that tree
// alive. ArpXml and the first test check it for null; the other callers dereference it straight
// away and rely on the save having written the child.
ZDataNode* ArpNode(ZDataNode& root) { return root.FindSubItem(ZString("Arp")); }

// The state saved, passed through the form, and loaded into a new plug-in.
std::unique_ptr<Rig> RoundTrip(Rig& from, Form form) {
  // The target is a new rig and no block runs after the load, so what a test reads from it comes
  // from the document or from the defaults, not from audio processing.
  std::unique_ptr<ZDataNode> saved = from.Save();
  std::unique_ptr<ZDataNode> copy = settingsxml::Through(*saved, form);
  auto to = std::make_unique<Rig>();
  to->LoadNode(*copy);
  return to;
}

std::string ArpXml(Rig& rig) {
  std::unique_ptr<ZDataNode> saved = rig.Save();
  ZDataNode* arp = ArpNode(*saved);
  return arp == nullptr ? std::string("<none>") : settingsxml::ToXml(*arp);
}

TEST(ZArpStore, ANewArpeggiatorWritesOnlyRateAndAnEmptyItemPerSelectedBank) {
  Rig rig;
  std::unique_ptr<ZDataNode> saved = rig.Save();
  ZDataNode* arp = ArpNode(*saved);
  ASSERT_NE(arp, nullptr);
  EXPECT_EQ(settingsxml::Keys(*arp), "Rate");
  // The key is written although nothing was changed: a new arpeggiator has item 2, while a
  // document without the key loads as item 4, so leaving it out would change the rate on reload.
  EXPECT_EQ(settingsxml::Text(*arp, "Rate"), "2");
  EXPECT_EQ(arp->SubItems().Count(), 0);
  // Selecting banks 7 and 3 once (while on) gives each an empty item, in
  // bank order.
  rig.On();
  // Each selection needs a block of its own. SetInt only stores the number, so without the block
  // the next one would overwrite it before the arpeggiator had seen it.
  for (int32_t bank : {7, 3, 1}) {
    Rig::SetInt(rig.Arp().BankNumber, bank);
    rig.Block();
  }
  // The assignment destroys the first tree, and `arp` with it, so the node has to be looked up
  // again.
  saved = rig.Save();
  arp = ArpNode(*saved);
  std::vector<std::string> items;
  for (ZDataNode* item = arp->SubItems().First(); item != nullptr; item = item->Next()) {
    items.push_back(settingsxml::Utf8(item->Name()));
    EXPECT_EQ(item->SubItems().Count(), 0);
    EXPECT_EQ(settingsxml::Keys(*item), "");
  }
  // Bank 1 was selected too but has no item: its matrices sit directly under "Arp", which is where
  // LoadMatrix puts them.
  EXPECT_EQ(items, (std::vector<std::string>{"Bank3", "Bank7"}));
}

// The integers, the tempo and the two switches set to 0 differ from what a missing key loads as
// (Steps 12 against 8, Rate 7 against 4, IgnoreVelocity 0 against 1), so a key lost on the way
// shows up as a failure.
TEST(ZArpStore, SettingsAndBanksSurviveBothForms) {
  for (const Form form : {Form::kXml, Form::kZbx}) {
    SCOPED_TRACE(form == Form::kXml ? "XML" : "ZBX");
    Rig rig;
    ZArp& a = rig.Arp();
    a.Enabled.SetNormalized(1.0);
    Rig::SetInt(a.Steps, 12);
    a.Rate.Value().StoreRaw(7);
    Rig::SetInt(a.Octaves, 3);
    Rig::SetReal(a.NoteLength, 0.5);
    Rig::SetReal(a.Shuffle, 1.5);
    Rig::SetInt(a.SequenceLength, 9);
    Rig::SetInt(a.Channel, 4);
    a.Tempo.Part().StoreRaw(140.0);
    a.Hold.SetNormalized(1.0);
    a.Monophonic = 1;
    a.NoteLength8 = 1;
    a.IgnoreVelocity = 0;
    a.AutoReset = 0;
    // Matrices are rows of 32 steps, indexed row * 32 + step: this is row 5, step 3, byte 163.
    a.Bank(1).Notes[5 * 32 + 3] = 1;
    Rig::SetInt(a.BankNumber, 5);
    // Runs with the arpeggiator on, so that bank 5 has been selected by the processing before its
    // velocity matrix is edited.
    rig.Block();
    a.Bank(5).Velocity[2 * 32 + 31] = 1;
    std::unique_ptr<Rig> to = RoundTrip(rig, form);
    ZArp& b = to->Arp();
    EXPECT_TRUE(b.Enabled.IsOn());
    EXPECT_EQ(b.Steps.Get(), 12);
    EXPECT_EQ(b.Rate.Value().Index(), 7);
    EXPECT_EQ(b.Octaves.Get(), 3);
    // Processing() is read without a block having run in the new rig, so the load itself has to
    // bring the processing values up to date.
    EXPECT_DOUBLE_EQ(b.NoteLength.Processing(), 0.5);
    EXPECT_DOUBLE_EQ(b.Shuffle.Processing(), 1.5);
    EXPECT_EQ(b.SequenceLength.Get(), 9);
    EXPECT_EQ(b.Channel.Get(), 4);
    EXPECT_EQ(b.BankNumber.Get(), 5);
    EXPECT_DOUBLE_EQ(b.Tempo.Processing(), 140.0);
    EXPECT_TRUE(b.Hold.IsOn());
    EXPECT_EQ(b.Monophonic, 1);
    EXPECT_EQ(b.NoteLength8, 1);
    EXPECT_EQ(b.IgnoreVelocity, 0);
    EXPECT_EQ(b.AutoReset, 0);
    EXPECT_EQ(std::memcmp(b.Bank(1).Notes, a.Bank(1).Notes, sizeof a.Bank(1).Notes), 0);
    EXPECT_EQ(std::memcmp(b.Bank(5).Velocity, a.Bank(5).Velocity, sizeof a.Bank(5).Velocity), 0);
    // Only the velocity matrix of bank 5 was edited; its note matrix must come back as the
    // default.
    EXPECT_TRUE(b.Bank(5).IsDefaultNoteMatrix());
  }
}

// Loads of hand-written "Arp" children into a fresh plug-in.
std::unique_ptr<Rig> LoadArp(const std::string& arpXml) {
  auto rig = std::make_unique<Rig>();
  // The root tag is spelled out for the rig's plug-in name, "ArpTest". An empty `arpXml` leaves a
  // root without an "Arp" child, which must load like an empty one.
  std::unique_ptr<ZDataNode> doc = settingsxml::FromXml("<ArpTestsettings>" + arpXml + "</ArpTestsettings>");
  rig->LoadNode(*doc);
  return rig;
}

TEST(ZArpStore, LoadedKeysTakeTheirStorageDefaultsAndRanges) {
  struct Case {
    const char* name;
    const char* xml;
    int32_t rate, steps, bank, octaves, sequence, channel;
    double tempo;
    uint8_t ignoreVelocity, autoReset;
  };
  // Rows are filled by position, in the order of the fields above. Values outside a range go to
  // its nearest end: Rate 12 to 9, Steps 0 to 1, Bank 90 to 64, Octaves 9 to 5, SequenceLength -3
  // to 1, Channel 17 to 16, Tempo 5 to 10 and 5000 to 3200.
  const Case cases[] = {
      {"missing keys", "<Arp/>", 4, 8, 1, 1, 32, 0, 10.0, 1, 1},
      {"no Arp child", "", 4, 8, 1, 1, 32, 0, 10.0, 1, 1},
      {"tempo 5 and 5000", "<Arp Tempo=\"5\"/>", 4, 8, 1, 1, 32, 0, 10.0, 1, 1},
      {"tempo 5000", "<Arp Tempo=\"5000\"/>", 4, 8, 1, 1, 32, 0, 3200.0, 1, 1},
      {"out of range", "<Arp Rate=\"12\" Steps=\"0\" Bank=\"90\" Octaves=\"9\" SequenceLength=\"-3\" Channel=\"17\"/>", 9,
       1, 64, 5, 1, 16, 10.0, 1, 1},
      {"switches off", "<Arp IgnoreVelocity=\"0\" AutoReset=\"0\"/>", 4, 8, 1, 1, 32, 0, 10.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Rig> rig = LoadArp(c.xml);
    ZArp& a = rig->Arp();
    EXPECT_EQ(a.Rate.Value().Index(), c.rate);
    EXPECT_EQ(a.Steps.Get(), c.steps);
    EXPECT_EQ(a.BankNumber.Get(), c.bank);
    EXPECT_EQ(a.Octaves.Get(), c.octaves);
    EXPECT_EQ(a.SequenceLength.Get(), c.sequence);
    EXPECT_EQ(a.Channel.Get(), c.channel);
    EXPECT_DOUBLE_EQ(a.Tempo.Processing(), c.tempo);
    EXPECT_EQ(a.IgnoreVelocity, c.ignoreVelocity);
    EXPECT_EQ(a.AutoReset, c.autoReset);
  }
}

TEST(ZArpStore, DefaultSwitchesAndTempoWriteNothing) {
  Rig rig;
  // 10 is also what a missing Tempo key loads as, so omitting it loses nothing.
  rig.Arp().Tempo.Part().StoreRaw(10.0);
  std::unique_ptr<ZDataNode> saved = rig.Save();
  ZDataNode& arp = *ArpNode(*saved);
  for (const char* key : {"IgnoreVelocity", "AutoReset", "Tempo", "Enabled", "Monophonic", "NoteLength8"})
    EXPECT_FALSE(settingsxml::Has(arp, key)) << key;
}

// The loaded state with a matrix item's value replaced.
std::unique_ptr<Rig> LoadMatrix(const char* item, const std::vector<uint8_t>& bytes, Rig& from) {
  std::unique_ptr<ZDataNode> saved = from.Save();
  // A default bank writes no matrix items, so the item is provided here rather than looked up.
  ZDataNode* node = ArpNode(*saved)->ProvideSubItem(ZString(item));
  node->SetBinaryValue(bytes.data(), static_cast<int64_t>(bytes.size()), true);
  std::unique_ptr<ZDataNode> copy = settingsxml::Through(*saved, Form::kZbx);
  auto to = std::make_unique<Rig>();
  to->LoadNode(*copy);
  return to;
}

TEST(ZArpStore, MatrixValuesOfTheWrongLengthAndBanksLeftOut) {
  Rig rig;
  // A short note matrix fills its leading bytes only.
  std::unique_ptr<Rig> shortNotes = LoadMatrix("Matrix", std::vector<uint8_t>(10, 1), rig);
  ZArpBank& b = shortNotes->Arp().Bank(1);
  // The short value is laid over the default matrix instead of replacing it: bytes 0 to 9 come
  // from the document, and the default's row 18 (bytes 576 to 607) is still set.
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(b.Notes[i], 1) << i;
  for (int32_t i = 10; i < 18 * 32; ++i) ASSERT_EQ(b.Notes[i], 0) << i;
  for (int32_t s = 0; s < 32; ++s) EXPECT_EQ(b.Notes[18 * 32 + s], 1) << s;
  // A 100-byte octave matrix gives the default.
  std::unique_ptr<Rig> octaves = LoadMatrix("OctaveMatrix", std::vector<uint8_t>(100, 1), rig);
  // Unlike the note matrix, nothing of the short value is kept.
  EXPECT_TRUE(octaves->Arp().Bank(1).IsDefaultOctaveMatrix());

  // A document without the item of an edited bank drops it.
  rig.On();
  Rig::SetInt(rig.Arp().BankNumber, 5);
  rig.Block();
  rig.Arp().Bank(5).Notes[0] = 1;
  std::unique_ptr<ZDataNode> saved = rig.Save();
  ArpNode(*saved)->RemoveSubItems(ZString("Bank5"));
  // Loaded into the same rig on purpose: a new one would have a default bank 5 anyway, whereas
  // here the load has to discard the edit.
  rig.LoadNode(*saved);
  rig.Block();
  EXPECT_TRUE(rig.Arp().Bank(5).IsDefaultNoteMatrix());
}

TEST(ZArpStore, AValueThatIsNoByteBufferStopsTheLoadAtItsMatrix) {
  Rig rig;
  ZArpBank& bank = rig.Arp().Bank(1);
  bank.Notes[0] = 1;
  bank.Velocity[3 * 32] = 1;
  bank.Probability[2 * 32 + 1] = 1;
  std::unique_ptr<ZDataNode> saved = rig.Save();
  // An integer in place of the bytes. The tree is loaded directly, without passing through a form,
  // so the value arrives with this type.
  ArpNode(*saved)->ProvideSubItem(ZString("VelocityMatrix"))->Value() = ZVariant(int32_t{5});
  Rig to;
  // Were the load to go on past the velocity matrix, the document's value would replace this 0.
  to.Arp().Bank(1).Probability[0] = 0;  // differs from the document
  to.LoadNode(*saved);
  ZArpBank& loaded = to.Arp().Bank(1);
  EXPECT_EQ(loaded.Notes[0], 1) << "before the faulty matrix";
  EXPECT_EQ(loaded.Probability[0], 0) << "after it: kept";
}

TEST(ZArpStore, HostRowsAreTheElevenParametersUnderArpeggiator) {
  const char* const names[] = {"Enabled", "Steps",   "Rate",    "Octaves", "Note length", "Shuffle",
                               "Sequence length", "Channel", "Bank", "Tempo",   "Hold"};
  // The second member is the lowest order number expected under that name: with 91100 every row
  // has at least that, with 0 the rows keep their own version.
  for (const auto& [name, variant] : {std::pair{u"ZKIT", 91100}, std::pair{u"ArpTest", 0}}) {
    SCOPED_TRACE(variant);
    ZTestArpPlugin plugin(ZPluginCreationRecord{nullptr, ZString(name), ZString()});
    plugin.Description().name = ZString(name);
    plugin.Initialize();
    ZArp& arp = plugin.Arp();
    // Same order as `names`; the index i below ties name, parameter and version together.
    const ZParameterBase* own[] = {&arp.Enabled, &arp.Steps,          &arp.Rate,    &arp.Octaves,
                                   &arp.NoteLength, &arp.Shuffle,     &arp.SequenceLength, &arp.Channel,
                                   &arp.BankNumber, &arp.Tempo,       &arp.Hold};
    // The arpeggiator's rows in table order (the hidden ones sort later).
    std::vector<int32_t> rows;
    for (int32_t r = 0; r < plugin.TableSize(); ++r)
      if (std::find(std::begin(own), std::end(own), plugin.Row(r).parameter) != std::end(own)) rows.push_back(r);
    // Has to stop the test on failure, since the loop indexes `rows` up to 10.
    ASSERT_EQ(rows.size(), 11u);
    for (int32_t i = 0; i < 11; ++i) {
      SCOPED_TRACE(names[i]);
      const int32_t r = rows[static_cast<size_t>(i)];
      EXPECT_EQ(plugin.Row(r).parameter, own[i]);
      EXPECT_EQ(settingsxml::Utf8(plugin.GetParameterFullName(r)), std::string("Arpeggiator - ") + names[i]);
      // Index 7 is Channel and 8 is Bank; the other rows count as version 0, so Steps is expected
      // at 91100 in the first run and at 0 in the second.
      const int32_t version = i == 7 ? ZArp::kChannelVersion : (i == 8 ? ZArp::kBankVersion : 0);
      EXPECT_EQ(plugin.Row(r).parameter->OrderNumber(), std::max(version, variant));
      EXPECT_EQ(r < plugin.GetHostParameterCount(), i < 8) << "Bank, Tempo and Hold are hidden";
    }
    EXPECT_EQ(settingsxml::Utf8(arp.Tempo.GetValueText()), "Off");
    EXPECT_EQ(settingsxml::Utf8(arp.Channel.GetValueText()), "Off");
    // The text follows the stored value at once, with no commit or block in between.
    arp.Tempo.Part().StoreRaw(140.0);
    EXPECT_EQ(settingsxml::Utf8(arp.Tempo.GetValueText()), "140.0000 bpm");
  }
}

}  // namespace zarp_store_test
