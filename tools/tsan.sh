#!/usr/bin/env bash
# Builds the test programs of the events, the plug-in object, the modular
# host, the adapters, the macro controls, the modulators, MIDI learn, the
# arpeggiator, the product, the tuner's feed, the envelope graph, the
# background waveforms, the equalizer's and analyzer's displays, the X11
# window system's loops and roads and the editor's menus and dialogs in a
# host under ThreadSanitizer (build-tsan,
# nothing else of the tree) and runs their threaded tests (the headless GUI
# programs whole); any report fails the run. The programs run in three lanes
# side by side (the headless GUI programs wait for ticks much of their run),
# each lane's output printed whole when it ends.
#   tools/tsan.sh [--build-only] [build-dir]
# With --build-only it builds the programs and stops (CI builds them beside
# the sanitizer suite's run, then runs them).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build_only=""
if [ "${1:-}" = "--build-only" ]; then
  build_only=1
  shift
fi
dir="${1:-build-tsan}"
# As under tools/test.sh: a case that finds a package's program or server
# feature missing fails naming the package (tests/support/ZMissingPackage.h).
export SOLMERION_REQUIRE_PACKAGES=1
# Tests that time a change against real-time blocks stay out: the
# sanitizer slows the blocks, not the clock.
# One build of the programs, so their files compile side by side.
SOLMERION_BUILD_TARGET="core_tests plugin_tests hosts_tests modular_tests multiparams_tests modulation_tests midi_tests arp_tests product_tests gui_tests gui_binding_tests editor_tests analysis_display_tests hosts_modal_tests gui_binding_wm_tests gui_x11_tests" "$here/tools/build.sh" "$dir" \
  -DSOLMERION_TSAN=ON -DSOLMERION_BENCH=OFF
[ -z "$build_only" ] || exit 0
export TSAN_OPTIONS="halt_on_error=1 abort_on_error=1 second_deadlock_stack=1 suppressions=$here/tools/tsan.supp ${TSAN_OPTIONS:-}"
# The runtime itself now and then fails to map its shadow memory at a
# program's start or while it grows ("ThreadSanitizer failed to allocate",
# errno 12), a fault of the sanitizer under memory pressure, not a race: a
# race reads "WARNING: ThreadSanitizer: data race" and fails at once. Only
# then does the program run once more.
run() {
  local log
  log="$(mktemp)"
  if "$@" 2>&1 | tee "$log"; then
    rm -f "$log"
    return 0
  fi
  if grep -q "ThreadSanitizer failed to allocate" "$log" && ! grep -q "WARNING: ThreadSanitizer" "$log"; then
    rm -f "$log"
    echo "tsan.sh: the sanitizer could not map its memory; the program runs once more"
    "$@"
    return
  fi
  rm -f "$log"
  return 1
}
# Lanes of about equal length: the threaded cases of the lower programs,
# which count waits and allocations rather than time them, beside the GUI
# programs, which wait for ticks much of their run.
lane_threads() {
  run "$here/$dir/tests/plugin_tests" --gtest_filter='ZAudioPluginBusyHost.*:ZAudioPluginRoadThreads.*:ZParameterRampBusyLock.*:ZParameterRamp.PendingHostValuesPostedWhileTheSetGrowsAreNotLost:ZEditBesideHostValue.*:ZAudioPluginInterface.AfterALoadTheTimerTakesTheProcessingLockOnlyToMoveTheDelayLines'
  run "$here/$dir/tests/hosts_tests" --gtest_filter='HostExpectations.AutomationDuringSavesReachesEveryBlock:HostExpectations.QueriesNeitherWaitNorLieWhileOthersSaveLoadAndAutomate:HostEditsKept.SavesBesideRunningBlocksHoldTheEditMadeBeforeThem:HostEditsKept.SavesRightAfterAnEditLeaveEveryPlayingBlockProcessed:HostEditsKept.EditsOffTheAudioThreadLeaveEveryRealTimeBlockProcessed:Vst3AdapterTest.OutputEventsFromAnotherThreadReachTheHostBesideTheBlocks:HostEditsKept.EveryVst3EditBesideTheTickReadsBackAndSavesAsSet:HostEditsKept.EveryVst2EditBesideTheTickReadsBackAndSavesAsSet:Vst2AdapterTest.AValueThatMetABusyTableReachesItsRowAtATickWithoutABlock:Vst2AdapterTest.ATickWithNothingWaitingLeavesTheTableFree:NewestValueWins.*:SaveKeepsTheSound.*'
  run "$here/$dir/tests/modular_tests" --gtest_filter='ZModularThreads.*'
  run "$here/$dir/tests/multiparams_tests" --gtest_filter='ZMultiParameterThreads.*'
  run "$here/$dir/tests/core_tests" --gtest_filter='EventTest.PayloadsFromManyThreadsArriveOnceAndInOrder:EventTest.EventsDestroyedWhileAnotherThreadRunsTheListAreNeverTouched:ZRoomOffer.*'
  run "$here/$dir/tests/modulation_tests" --gtest_filter='ZADSR.ShortOfRoom*:ZADSR.EditsOnOneThread*:ZEnvelopePointParameters.ProcessingSideNeverWaitsForAnEdit:ZLFORealTimeTest.*:ZLFORestoreTest.*:ZModulationStore.TheEntryLock*:ZParameterModulation.EditorsNeverMakeTheAudioThreadWait'
  run "$here/$dir/tests/analysis_display_tests" --gtest_filter='ZEqDisplayThreads.*:ZSonogram.FramesFromAnotherThread*:ZSonogram.TenSeconds*'
  run "$here/$dir/tests/midi_tests" --gtest_filter='ZMIDIRealTime.*'
  run "$here/$dir/tests/arp_tests" --gtest_filter='*SixtySecondsAtTopSpeed*'
  run "$here/$dir/tests/product_tests" --gtest_filter='ProductRealTimeTest.*:Faces/ProductLatencyReportTest.*:ProductModuleThreads.*:ProductRebuildsTest.NoticesInsideTheNestedHostReachTheirListeners:ProductBusyBlocksTest.*:MetersThreads.*:NewestValueTest.*'
  # editor_tests runs whole: its longest case here, the rest in the second
  # GUI lane (the filters given through the environment: the build reads only
  # the command lines' filters, and this program is built whole).
  GTEST_FILTER='TunerElement.AMinuteOfTheChord*' run "$here/$dir/tests/editor_tests"
}
# The headless GUI programs whole: their tests make and delete windows as a
# host's user-interface thread does, beside the tick service's thread.
# gui_tests alone took about as long as the whole other lane, so its cases
# are shared out between two lanes (Google Test's shards: every case runs
# once, in one of them), and editor_tests' between the lanes (its one long
# case above, the rest in two shards: whole in one lane, that lane ran on
# alone for its last 40 s of 170 on two cores), so that no lane runs on
# alone at the end.
lane_gui() {
  GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=0 run "$here/$dir/tests/gui_tests"
  run "$here/$dir/tests/gui_binding_tests"
  GTEST_FILTER='-TunerElement.AMinuteOfTheChord*' GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=0 \
    run "$here/$dir/tests/editor_tests"
  # Seeded user input (right clicks, menus, dialogs, F1, Escape, drags)
  # while the host's audio thread renders: the editor's threads against the
  # audio thread's, with the software drawer.
  run "$here/tools/xvfb-test.sh" -- "$here/$dir/tests/hosts_modal_tests" --gtest_filter='Software/HostRandomInput.*'
}
# The menus and dialogs of the built editor in a host that runs as hosts do
# (their loops on fibers that the host's thread and a teardown's thread
# resume; the VST2 face's keys passed on from a thread other than the one
# that idles the editor), each program on its own server, with the
# software drawer (Mesa's software GL hands work to a thread of its own
# through atomics that are not instrumented), and under a window manager.
lane_gui_second() {
  GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1 run "$here/$dir/tests/gui_tests"
  # The X11 window system's loops and roads that other threads call into,
  # end, release or tear down (a few seconds; the whole program passes too,
  # in about two and a half minutes).
  run "$here/tools/xvfb-test.sh" -- "$here/$dir/tests/gui_x11_tests" --gtest_filter='X11MessageLoopsTest.*:X11WindowSystemRoadsTest.*:X11NestedFrameTest.*:X11EditorModalRunsTest.*'
  GTEST_FILTER='-TunerElement.AMinuteOfTheChord*' GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1 \
    run "$here/$dir/tests/editor_tests"
  run "$here/tools/xvfb-test.sh" -- "$here/$dir/tests/hosts_modal_tests" --gtest_filter='Drawers/HostModalWindows.*/Software:HostVst2Keys.*:Faces/HostABSwitch.*:Stops/HostStoppedEditor.*:HostHeldRoad.*'
  run "$here/tools/xvfb-test.sh" --openbox -- "$here/$dir/tests/gui_binding_wm_tests"
}
lanes="$(mktemp -d)"
trap 'rm -rf "$lanes"' EXIT
for lane in lane_threads lane_gui lane_gui_second; do
  # A lane stops at its first failing program (set -e), its status kept.
  ( trap 'echo $? >"$lanes/'"$lane"'.status"; echo "$SECONDS" >"$lanes/'"$lane"'.seconds"' EXIT
    SECONDS=0; "$lane" >"$lanes/$lane.log" 2>&1 ) &
done
wait
status=0
for lane in lane_threads lane_gui lane_gui_second; do
  echo "== tsan.sh: $lane ($(cat "$lanes/$lane.seconds" 2>/dev/null || echo '?') s)"
  cat "$lanes/$lane.log"
  [ "$(cat "$lanes/$lane.status" 2>/dev/null || echo 1)" -eq 0 ] || { echo "tsan.sh: $lane failed"; status=1; }
done
exit "$status"
