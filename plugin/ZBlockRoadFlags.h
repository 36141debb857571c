// The flags a plug-in's block roads test on every block and find clear on
// nearly every one: a bypass in force, bypass delay lines, the output
// limiter, the automatic gain, a child that may sleep, a class's own block
// set-up or start hook, modulators and macro controls made. They sit side
// by side in one eight-byte record, so that a road that must know whether
// any of several is set asks with one load and test (Any) where it took a
// load and branch for each. The fields are the flags themselves, not a
// copy kept beside them: every writer writes its field as before, and
// every question reads the record as it is then, so no answer can go
// stale. Cost: a road's question of k flags, two instructions where it
// was 2k.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

struct ZBlockRoadFlags {
  // In the order of the roads' questions: the plain road's admission asks
  // for the first three (a mask the compiler tests in one instruction),
  // the chain's finish for the bypass, the gain, the limiter and the
  // bypass lines, the block set-up for the last three.
  // The bypass in force (the chain's switch of roads, audio thread).
  bool BypassState = false;
  // The automatic gain (latency set-up).
  bool AGCActive = false;
  // Sleep on silence: a child that its own set-up may wake.
  bool MaySleepAsChild = false;
  // The output limiter (set-up) and whether the bypass delay lines hold
  // lines (latency set-up).
  bool LimiterActive = false;
  bool BypassLinesHeld = false;
  // Whether any modulator or macro control was made: set where those lists
  // are filled, before any block, and never cleared.
  bool ModulatorsMade = false;
  bool MultiParametersCreated = false;
  // Whether the plug-in's class replaces PrepareBlock; set in the
  // constructor of the class that does (the multiband base) and never
  // changed, so the block reads it without the virtual call. No compiler
  // ties the flag to the override: the product's road-flags test compares
  // the two for every class its graph and registry make.
  bool OwnBlockSetUp = false;

  // Whether any flag that mask (kRoad* below) names is set: one load.
  bool Any(uint64_t mask) const { return (std::bit_cast<uint64_t>(*this) & mask) != 0; }
};

static_assert(sizeof(ZBlockRoadFlags) == sizeof(uint64_t) && std::endian::native == std::endian::little);

namespace zroad {

// A flag's byte in the record read as one word.
constexpr uint64_t ByteAt(size_t offset) { return uint64_t{0xff} << (8 * offset); }

}  // namespace zroad

inline constexpr uint64_t kRoadBypassState = zroad::ByteAt(offsetof(ZBlockRoadFlags, BypassState));
inline constexpr uint64_t kRoadBypassLinesHeld = zroad::ByteAt(offsetof(ZBlockRoadFlags, BypassLinesHeld));
inline constexpr uint64_t kRoadLimiterActive = zroad::ByteAt(offsetof(ZBlockRoadFlags, LimiterActive));
inline constexpr uint64_t kRoadAGCActive = zroad::ByteAt(offsetof(ZBlockRoadFlags, AGCActive));
inline constexpr uint64_t kRoadMaySleepAsChild = zroad::ByteAt(offsetof(ZBlockRoadFlags, MaySleepAsChild));
inline constexpr uint64_t kRoadModulatorsMade = zroad::ByteAt(offsetof(ZBlockRoadFlags, ModulatorsMade));
inline constexpr uint64_t kRoadMultiParametersCreated =
    zroad::ByteAt(offsetof(ZBlockRoadFlags, MultiParametersCreated));
inline constexpr uint64_t kRoadOwnBlockSetUp = zroad::ByteAt(offsetof(ZBlockRoadFlags, OwnBlockSetUp));
