// A sostenuto message handed on to the child processors that admit it, at
// every level of nesting, under the parent's lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZLock.h"
#include "plugin/ZMIDIFilter.h"
#include "plugin/ZMIDIProcessorBase.h"

namespace midi_forwarding_test {

namespace {

struct Received {
  std::string who;
  int32_t offset;
  double beat;
  int32_t channel;
  bool down;
  double value;
};

std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

// A critical section that counts how often it is taken and how deep.
class ZCountingLock : public ZLock {
 public:
  bool Lock(bool wait, int32_t mode, bool keepSpinning) override {
    if (!inner_.Lock(wait, mode, keepSpinning)) return false;
    ++taken;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    return true;
  }
  void Unlock(int32_t mode) override {
    --depth;
    inner_.Unlock(mode);
  }
  int32_t taken = 0;
  int32_t depth = 0;
  int32_t maxDepth = 0;

 private:
  ZCriticalSection inner_;
};

class ZChild : public ZMIDIProcessorBase {
 public:
  explicit ZChild(std::string name) : name_(std::move(name)) {}
  void ProcessSostenutoEvent(int32_t offset, double beat, int32_t channel, bool down, double value) override {
    Log().push_back({name_, offset, beat, channel, down, value});
    if (throws) throw std::runtime_error("child failed");
    ZMIDIProcessorBase::ProcessSostenutoEvent(offset, beat, channel, down, value);
  }
  bool throws = false;

 private:
  std::string name_;
};

class ZSostenutoFilter : public ZMIDIFilter {
 public:
  explicit ZSostenutoFilter(bool admit) : admit_(admit) {}
  bool AcceptSostenuto(int32_t, bool, double) override {
    ++asked;
    return admit_;
  }
  int32_t asked = 0;

 private:
  bool admit_;
};

std::vector<std::string> Receivers() {
  std::vector<std::string> out;
  for (const Received& r : Log()) out.push_back(r.who);
  return out;
}

TEST(ZMIDIForwarding, OnlyChildrenThatAdmitTheMessageGetIt) {
  Log().clear();
  ZCountingLock lock;
  ZMIDIProcessorBase parent;
  parent.SetLock(&lock);
  ZChild disabled("disabled"), otherChannel("otherChannel"), refused("refused"), admitted("admitted"),
      plain("plain");
  ZSostenutoFilter no(false), yes(true), noForDisabled(false), noForChannel(false);
  disabled.SetEnabled(false);
  disabled.SetFilter(&noForDisabled);
  otherChannel.SetChannelMask(~(1u << 3));
  otherChannel.SetFilter(&noForChannel);
  refused.SetFilter(&no);
  admitted.SetFilter(&yes);
  for (ZChild* c : {&disabled, &otherChannel, &refused, &admitted, &plain}) parent.AddReceiver(c);

  parent.DispatchToChildren(17, 2.5, 3, true, 0.75);

  EXPECT_EQ(Receivers(), (std::vector<std::string>{"admitted", "plain"}));
  // The enabled byte and the channel mask are looked at before the filter.
  EXPECT_EQ(noForDisabled.asked, 0);
  EXPECT_EQ(noForChannel.asked, 0);
  EXPECT_EQ(no.asked, 1);
  EXPECT_EQ(yes.asked, 1);
  const Received& got = Log()[0];
  EXPECT_EQ(got.offset, 17);
  EXPECT_DOUBLE_EQ(got.beat, 2.5);
  EXPECT_EQ(got.channel, 3);
  EXPECT_TRUE(got.down);
  EXPECT_DOUBLE_EQ(got.value, 0.75);
  EXPECT_EQ(lock.depth, 0);
  // The child of another channel still takes its own channels.
  Log().clear();
  otherChannel.SetFilter(nullptr);
  parent.DispatchToChildren(0, 0.0, 4, false, 0.0);
  EXPECT_EQ(Receivers(), (std::vector<std::string>{"otherChannel", "admitted", "plain"}));
}

TEST(ZMIDIForwarding, ChannelBitIsTakenModuloThirtyTwo) {
  Log().clear();
  ZMIDIProcessorBase parent;
  ZChild child("child");
  child.SetChannelMask(1u << 2);
  parent.AddReceiver(&child);
  parent.DispatchToChildren(0, 0.0, 34, true, 1.0);
  parent.DispatchToChildren(0, 0.0, 3, true, 1.0);
  EXPECT_EQ(Receivers(), (std::vector<std::string>{"child"}));
}

TEST(ZMIDIForwarding, MessageReachesEveryLevelWithinOneCall) {
  Log().clear();
  ZCountingLock parentLock, childLock;
  ZMIDIProcessorBase parent;
  ZChild child("child"), grandchild("grandchild"), sibling("sibling");
  parent.SetLock(&parentLock);
  child.SetLock(&childLock);
  child.AddReceiver(&grandchild);
  parent.AddReceiver(&child);
  parent.AddReceiver(&sibling);

  parent.ProcessSostenutoEvent(5, 1.0, 0, true, 0.9);

  EXPECT_EQ(Receivers(), (std::vector<std::string>{"child", "grandchild", "sibling"}));
  EXPECT_TRUE(parent.SostenutoHeld());
  EXPECT_TRUE(child.SostenutoHeld());
  EXPECT_TRUE(grandchild.SostenutoHeld());
  EXPECT_TRUE(sibling.SostenutoHeld());
  // The parent's lock was held while the children ran, and taken again by
  // the dispatch inside the sostenuto operation.
  EXPECT_GE(parentLock.maxDepth, 2);
  EXPECT_GT(childLock.taken, 0);
  EXPECT_EQ(parentLock.depth, 0);
  EXPECT_EQ(childLock.depth, 0);
}

TEST(ZMIDIForwarding, WithoutChildrenOnlyTheLockIsTaken) {
  ZCountingLock lock;
  ZMIDIProcessorBase parent;
  parent.SetLock(&lock);
  parent.DispatchToChildren(0, 0.0, 0, true, 1.0);
  EXPECT_EQ(lock.taken, 1);
  EXPECT_EQ(lock.depth, 0);
  EXPECT_FALSE(parent.SostenutoHeld());
}

TEST(ZMIDIForwarding, WithoutALockTheMessageIsStillHandedOn) {
  Log().clear();
  ZMIDIProcessorBase parent;
  ZChild child("child");
  parent.AddReceiver(&child);
  parent.ProcessSostenutoEvent(0, 0.0, 0, true, 1.0);
  EXPECT_EQ(Receivers(), (std::vector<std::string>{"child"}));
  EXPECT_TRUE(child.SostenutoHeld());
}

TEST(ZMIDIForwarding, FailingChildStopsTheWalkAndReleasesTheLock) {
  Log().clear();
  ZCountingLock lock;
  ZMIDIProcessorBase parent;
  parent.SetLock(&lock);
  ZChild first("first"), failing("failing"), last("last");
  failing.throws = true;
  for (ZChild* c : {&first, &failing, &last}) parent.AddReceiver(c);

  EXPECT_THROW(parent.DispatchToChildren(0, 0.0, 0, true, 1.0), std::runtime_error);
  EXPECT_EQ(Receivers(), (std::vector<std::string>{"first", "failing"}));
  EXPECT_EQ(lock.depth, 0);
}

}  // namespace

}  // namespace midi_forwarding_test
