#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/ZLock.h"
#include "core/ZLockWaits.h"
#include "modulation/ZLFO.h"
#include "tests/modulation/ZModulatorTestPlugin.h"

namespace lfo_restore_test {

namespace {

void SetTarget(ZParameterBase& p, double n) {
  p.SetNormalized(n);
  p.SetProcessingNormalized(n);
}

// Three links: Mix (restored), Depth (its link switched off, so left alone)
// and a row outside the host table (recorded as 0, never written).
struct RestoreFixture {
  RestoreFixture() {
    lfo.RestoreWhenDisabled = 1;
    mixLink = &plugin.Link(lfo, plugin.mix);
    depthLink = &plugin.Link(lfo, plugin.depth);
    depthLink->ParameterEnabled = false;
    outside = &plugin.LinkRow(lfo, plugin.TableSize() + 5);
    SetTarget(plugin.mix, 0.3);
    SetTarget(plugin.depth, 0.6);
  }

  ZModulatorTestPlugin plugin;
  ZLFO& lfo = plugin.Modulator(0);
  ZParameterLink* mixLink;
  ZParameterLink* depthLink;
  ZParameterLink* outside;
};

TEST(ZLFORestoreTest, SwitchingOnRecordsAndOffRestoresEnabledLinks) {
  RestoreFixture f;
  f.lfo.Enabled.SetNormalized(1.0);
  EXPECT_NEAR(f.mixLink->ValueBackup, 0.3, 1e-12);
  EXPECT_NEAR(f.depthLink->ValueBackup, 0.6, 1e-12);
  EXPECT_EQ(f.outside->ValueBackup, 0.0);
  SetTarget(f.plugin.mix, 0.9);
  SetTarget(f.plugin.depth, 0.9);
  f.lfo.Enabled.SetNormalized(0.0);
  EXPECT_NEAR(f.plugin.mix.GetNormalized(), 0.3, 1e-12);
  EXPECT_NEAR(f.plugin.mix.GetProcessingNormalized(), 0.3, 1e-12);
  EXPECT_NEAR(f.plugin.depth.GetNormalized(), 0.9, 1e-12);
  EXPECT_EQ(f.lfo.RestorePending.load(), 0);
}

TEST(ZLFORestoreTest, SameValueOrRestoreOffChangesNothing) {
  {
    RestoreFixture f;
    f.lfo.Enabled.SetNormalized(0.0);  // already off
    EXPECT_EQ(f.mixLink->ValueBackup, -1.0);
    f.lfo.Enabled.SetNormalized(1.0);
    SetTarget(f.plugin.mix, 0.9);
    f.lfo.Enabled.SetNormalized(1.0);  // already on: no new record
    EXPECT_NEAR(f.mixLink->ValueBackup, 0.3, 1e-12);
  }
  {
    RestoreFixture f;
    f.lfo.RestoreWhenDisabled = 0;
    f.lfo.Enabled.SetNormalized(1.0);
    SetTarget(f.plugin.mix, 0.9);
    f.lfo.Enabled.SetNormalized(0.0);
    EXPECT_EQ(f.mixLink->ValueBackup, -1.0);
    EXPECT_NEAR(f.plugin.mix.GetNormalized(), 0.9, 1e-12);
  }
}

// A busy link lock never makes the switch wait: the restore is left for the
// next block, which finishes it.
TEST(ZLFORestoreTest, BusyLinkLockLeavesTheRestoreForTheNextBlock) {
  RestoreFixture f;
  f.lfo.Enabled.SetNormalized(1.0);
  SetTarget(f.plugin.mix, 0.9);
  std::atomic<bool> held{false}, release{false};
  std::thread editor([&] {
    ZLockRefGuard guard(f.lfo.GroupLock());
    held = true;
    while (!release) std::this_thread::yield();
  });
  while (!held) std::this_thread::yield();
  f.lfo.Enabled.SetNormalized(0.0);
  EXPECT_EQ(f.lfo.RestorePending.load(), 2);
  EXPECT_NEAR(f.plugin.mix.GetNormalized(), 0.9, 1e-12);
  f.plugin.PrepareBlock(32);  // still busy: stays pending
  EXPECT_EQ(f.lfo.RestorePending.load(), 2);
  release = true;
  editor.join();
  f.plugin.PrepareBlock(32);
  EXPECT_EQ(f.lfo.RestorePending.load(), 0);
  EXPECT_NEAR(f.plugin.mix.GetNormalized(), 0.3, 1e-12);
}

// An audio thread that holds the settings lock switches the modulator on and
// off while another thread keeps taking the link lock: it never waits for
// any lock, and once the other thread stops the last state is restored.
TEST(ZLFORestoreTest, AudioThreadSwitchingNeverWaits) {
  RestoreFixture f;
  std::atomic<bool> stop{false};
  std::thread editor([&] {
    while (!stop) {
      ZLockRefGuard guard(f.lfo.GroupLock());
      (void)f.mixLink->ValueBackup;
    }
  });
  ZLockWaitTotals waits;
  std::thread audio([&] {
    ZLockWaits::Watch(pthread_self());
    ZLockWaits::Everywhere().Reset();
    {
      ZLockRefGuard settings(f.plugin.SettingsLock());
      for (int32_t block = 0; block < 2000; ++block) {
        f.plugin.PrepareBlock(32);
        f.lfo.Enabled.SetNormalized(block % 2 == 0 ? 1.0 : 0.0);
      }
    }
    waits = ZLockWaits::Everywhere().Totals();
    ZLockWaits::WatchNobody();
  });
  audio.join();
  stop = true;
  editor.join();
  EXPECT_EQ(waits.waits, 0);
  // The last switch was to off: after a block the target holds its value
  // from the last switch on (0.3 throughout).
  f.plugin.PrepareBlock(32);
  EXPECT_EQ(f.lfo.RestorePending.load(), 0);
  EXPECT_NEAR(f.plugin.mix.GetNormalized(), 0.3, 1e-12);
}

}  // namespace

}  // namespace lfo_restore_test
