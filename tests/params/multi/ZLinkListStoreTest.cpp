/*
 * Saves lists of parameter links to settings nodes and loads them into macro controls and
 * modulators. StoreLinkList works in both directions: the context from Writing appends one
 * "Parameter" item per link, and the one from Reading replaces the owner's list. A load holds the
 * owner's group lock while it builds the list and attaches each link to that lock. The beforeLink
 * hook of the test control runs ahead of each link, which lets tests pause a load or make it fail
 * at a chosen index.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "core/ZException.h"
#include "params/multi/ZLinkListStore.h"
#include "settings/ZSettingsNode.h"
#include "tests/params/multi/ZLinkTestSupport.h"
#include "tests/plugin/SettingsXmlSupport.h"
#include "tests/plugin/ZPluginTestSupport.h"
#include "tests/support/ZWaitFor.h"

namespace link_list_store_test {

namespace {

using settingsxml::Has;
using settingsxml::Reading;
using settingsxml::Writing;

std::string Utf8(const ZString& text) { return settingsxml::Utf8(text); }

// A link to the row with the name, with a label.
void AddLink(ZParameterGroup& owner, const char* target, const char* name) {
  auto link = std::make_unique<ZParameterLink>(&owner.Plugin());
  link->ParameterName = ZString(target);
  link->Name = ZString(name);
  // The target is looked up by ParameterName, so the name has to be set first, and the move below
  // leaves the local pointer empty.
  link->ResolveTarget();
  owner.Links().push_back(std::move(link));
}

// A macro control's three links "a", "b", "c" written on the node.
void SaveThreeLinks(ZAudioPlugin& plugin, ZDataNode& node) {
  // The control is gone when the function returns; only the node carries the links on.
  ZTestMacroControl source(plugin);
  AddLink(source, "Gain", "a");
  AddLink(source, "Mix", "b");
  AddLink(source, "Gain", "c");
  source.StoreLinkList(Writing(node));
}

// Counts the sub-items of that name. Case does not matter: a later test finds "Parameter" items
// under "parameter".
int32_t CountItems(const ZDataNode& node, const char* name) {
  int32_t n = 0;
  ZSubItemIterator items;
  items.Start(node, ZString(name));
  while (items.Next()) ++n;
  return n;
}

TEST(ZLinkListStore, TwoSavedLinksReplaceTheFiveOfTheOwnerThatLoadsThem) {
  ZLinkTestPlugin plugin;
  ZTestMacroControl source(plugin);
  AddLink(source, "Gain", "first");
  AddLink(source, "Mix", "second");
  ZDataNode node(ZString("MultiParameter0"));
  source.StoreLinkList(Writing(node));
  EXPECT_EQ(CountItems(node, "Parameter"), 2);

  ZBlockStream stream;
  node.SaveZbx(stream, false);
  // Writing leaves the stream at its end, so it is rewound before reading.
  stream.Seek(0, kSeekStart);
  ZDataNode back;
  back.LoadFromStream(stream);

  ZTestMacroControl target(plugin);
  // Five links that the load must drop; if it appended, there would be seven.
  target.AddLinks(5);
  target.StoreLinkList(Reading(back));
  ASSERT_EQ(target.LinkCount(), 2);
  EXPECT_EQ(Utf8(target.Link(0).Name), "first");
  // The target is not stored as a pointer: the load finds it again from the saved name.
  EXPECT_EQ(target.Link(1).Target(), &plugin.mix);
  for (int32_t i = 0; i < 2; ++i) {
    const ZParameterLink& link = target.Link(i);
    ASSERT_NE(link.Banks, nullptr) << "a macro control's links carry bank data";
    EXPECT_TRUE(link.Banks->Interpolate);
    for (double v : link.Banks->Values) ASSERT_EQ(v, 0.5);
    EXPECT_EQ(link.Value.GetTargetLock(), &target.GroupLock()) << "attached to the new owner";
  }
}

TEST(ZLinkListStore, ANodeWithoutLinkItemsEmptiesTheListUnlessAppending) {
  ZLinkTestPlugin plugin;
  ZTestMacroControl owner(plugin);
  owner.AddLinks(3);
  ZDataNode empty;
  // The node has an item, but not one with the name of a link item.
  empty.AppendSubItem(ZString("Other"));
  StoreModulatorLinks(Reading(empty), owner.Links(), ZString("Parameter"), false, plugin);
  EXPECT_EQ(owner.LinkCount(), 3) << "without clear the list is appended to";
  // The owner's own call clears the list first, so the same node now empties it.
  owner.StoreLinkList(Reading(empty));
  EXPECT_EQ(owner.LinkCount(), 0);
}

TEST(ZLinkListStore, SavingAppendsNewItemsInListOrderAndReadsThemBackInOrder) {
  ZLinkTestPlugin plugin;
  ZTestModulator owner(plugin);
  AddLink(owner, "Gain", "a");
  AddLink(owner, "Mix", "b");
  AddLink(owner, "Gain", "c");
  ZDataNode node;
  node.AppendSubItem(ZString("Parameter"));  // not reused
  owner.StoreLinkList(Writing(node));
  // The empty item stays in front and the three links are added behind it, which makes four.
  ASSERT_EQ(CountItems(node, "parameter"), 4);
  owner.StoreLinkList(Reading(node));
  // Four and not seven: the three links the owner held were replaced.
  ASSERT_EQ(owner.LinkCount(), 4);
  EXPECT_FALSE(owner.Link(0).ParameterEnabled) << "the empty item is a link without target";
  EXPECT_EQ(Utf8(owner.Link(1).Name) + Utf8(owner.Link(2).Name) + Utf8(owner.Link(3).Name), "abc");
  // Links of a modulator carry no bank data, unlike those of a macro control.
  EXPECT_EQ(owner.Link(1).Banks, nullptr);
}

TEST(ZLinkListStore, AModulatorLinkKeepsItsValueBackupEvenWithoutATarget) {
  ZLinkTestPlugin plugin;
  ZTestModulator owner(plugin);
  AddLink(owner, "Gain", "none");
  AddLink(owner, "Mix", "zero");
  // 0 is a real backup and has to be written, while the first link keeps the mark for none, -1,
  // and writes nothing.
  owner.Link(1).ValueBackup = 0.0;
  ZDataNode node;
  owner.StoreLinkList(Writing(node));
  ZDataNode* first = node.SubItems().First();
  EXPECT_FALSE(Has(*first, "ValueBackup"));
  ASSERT_TRUE(Has(*first->Next(), "ValueBackup"));
  EXPECT_EQ(first->Next()->GetAttribute().GetDouble(), 0.0);

  // Takes the target away but leaves a backup, to show that the backup is read without one.
  first->SetAttribute(ZHashedName("ParameterName"), ZVariant(""));
  first->SetAttribute(ZHashedName("ValueBackup"), ZVariant(0.4));
  owner.StoreLinkList(Reading(node));
  ASSERT_EQ(owner.LinkCount(), 2);
  EXPECT_FALSE(owner.Link(0).ParameterEnabled);
  EXPECT_EQ(owner.Link(0).ValueBackup, 0.4);
  EXPECT_EQ(owner.Link(1).ValueBackup, 0.0) << "0 is a valid backup";

  // Damaged and missing differ: text without a number reads as 0, while a missing attribute means
  // no backup and gives -1.
  first->SetAttribute(ZHashedName("ValueBackup"), ZVariant("damaged"));
  first->Next()->RemoveAttribute(ZHashedName("ValueBackup"));
  owner.StoreLinkList(Reading(node));
  EXPECT_EQ(owner.Link(0).ValueBackup, 0.0);
  EXPECT_EQ(owner.Link(1).ValueBackup, -1.0);
}

TEST(ZLinkListStore, TheModulatorsSwitchIsWrittenOnlyWhenOnAndAMissingOneSwitchesItOff) {
  ZLinkTestPlugin plugin;
  ZTestModulator owner(plugin);
  AddLink(owner, "Gain", "");
  ZDataNode off;
  owner.StoreLinks(Writing(off));
  EXPECT_FALSE(Has(off, "Enabled"));
  EXPECT_EQ(CountItems(off, "Parameter"), 1);

  owner.enabled.ValueByte() = 1;
  ZDataNode on;
  owner.StoreLinks(Writing(on));
  EXPECT_EQ(settingsxml::Text(on, "Enabled"), "1");
  // The node saved while the switch was off has no "Enabled" entry, and loading it must turn off
  // the switch that was turned on above.
  owner.StoreLinks(Reading(off));
  EXPECT_FALSE(owner.enabled.IsOn());
  EXPECT_EQ(owner.LinkCount(), 1);
}

TEST(ZLinkListStore, LoadingHoldsTheGroupLockUntilTheNewListIsAttached) {
  ZLinkTestPlugin plugin;
  ZDataNode node;
  SaveThreeLinks(plugin, node);

  ZTestMacroControl owner(plugin);
  owner.AddLinks(2);
  std::promise<void> reading;
  std::promise<void> resume;
  std::shared_future<void> resumed = resume.get_future().share();
  // Stops the load before its second link, with the lock held and the list half built. The early
  // return for other indexes matters, because a promise can be set only once.
  owner.beforeLink = [&](int32_t index) {
    if (index != 1) return;
    reading.set_value();
    resumed.wait();
  };
  std::thread loader([&] { owner.StoreLinkList(Reading(node)); });
  // Waits until the load is inside the hook; started earlier, the evaluation might take the lock
  // first and see the old list.
  reading.get_future().wait();

  // What the per-block evaluation does: the lock, then the list.
  std::atomic<int32_t> seen{-1};
  std::thread evaluation([&] {
    ZLockRefGuard lock(owner.GroupLock());
    int32_t attached = 0;
    for (int32_t i = 0; i < owner.LinkCount(); ++i)
      if (owner.Link(i).Value.GetTargetLock() == &owner.GroupLock()) ++attached;
    // Packs two counts into one number: three links that are all attached give 3 * 10 + 3 = 33,
    // and a list seen half built would give something else.
    seen = owner.LinkCount() * 10 + attached;
  });
  // Blocked in the lock the load holds: it cannot have read the list.
  ASSERT_TRUE(testsupport::WaitFor([&] { return owner.GroupLock().HasWaiters(); }))
      << "the evaluation never came to the lock";
  EXPECT_EQ(seen.load(), -1) << "the evaluation waits for the load";
  // Lets the load finish and release the lock, and only then can the evaluation go on.
  resume.set_value();
  loader.join();
  evaluation.join();
  EXPECT_EQ(seen.load(), 33) << "three links, all attached";
}

TEST(ZLinkListStore, AFailedReadKeepsTheLinksBeforeItAndReleasesTheLock) {
  ZLinkTestPlugin plugin;
  ZDataNode node;
  SaveThreeLinks(plugin, node);

  ZTestMacroControl owner(plugin);
  // Links 0 and 1 are already in the list when the third one fails.
  owner.beforeLink = [](int32_t index) {
    if (index == 2) throw ZException(ZString("damaged link"));
  };
  EXPECT_THROW(owner.StoreLinkList(Reading(node)), ZException);
  ASSERT_EQ(owner.LinkCount(), 2);
  // Each link is attached as it is read and not after the whole list, so the ones that remain are
  // fully usable.
  EXPECT_EQ(owner.Link(1).Value.GetTargetLock(), &owner.GroupLock());
  // The lock is tried from another thread, since a lock left held by this one would be sure to
  // refuse it only there.
  std::thread other([&] {
    ZTryLockGuard lock(owner.GroupLock());
    EXPECT_TRUE(lock.Held());
  });
  other.join();
}

TEST(ZLinkListStore, LinkPresetsCarryTheListAndAFailedLoadIsContained) {
  ZLinkTestPlugin plugin;
  ZTestModulator source(plugin);
  AddLink(source, "Mix", "preset");
  ZDataNode preset(ZString("Preset"));
  source.SaveLinkPreset(preset);
  ZTestModulator target(plugin);
  target.LoadLinkPreset(preset);
  ASSERT_EQ(target.LinkCount(), 1);
  EXPECT_EQ(target.Link(0).Target(), &plugin.mix);

  ZTestMacroControl failing(plugin);
  // Fails at the first link, so neither attempt leaves a link in the list.
  failing.beforeLink = [](int32_t) { throw ZException(ZString("damaged preset")); };
  // Has to exist before the failing loads, whose reports it collects.
  ZReportCapture reports;
  failing.LoadLinkPreset(preset);
  EXPECT_TRUE(ZReportCapture::Reports().empty()) << "a ZException is dropped";
  // An exception of another type does not escape from LoadLinkPreset either, but it leaves one
  // report that names "LoadPreset".
  failing.beforeLink = [](int32_t) { throw std::runtime_error("broken"); };
  failing.LoadLinkPreset(preset);
  ASSERT_EQ(ZReportCapture::Reports().size(), 1u);
  EXPECT_NE(ZReportCapture::Reports()[0].find(u"LoadPreset"), std::u16string::npos);
  EXPECT_EQ(failing.LinkCount(), 0);
}

}  // namespace

}  // namespace link_list_store_test
