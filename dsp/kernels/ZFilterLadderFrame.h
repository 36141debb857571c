// The filter ladder's frame (dsp/ZFilterLadder.h), one text for every
// build: the states' first-order test, the wavefront of splits, the odd
// last sample and the cutting of the ladder into wavefronts. Included inside an
// anonymous namespace of each build's namespace (sse/ZFilterSse.cpp,
// avx2/ZFilterLadderAvx2.cpp, avx512/ZFilterLadderAvx512.cpp), so each
// object compiles its own copy for its own instructions. No include guard:
// each build file includes it once.
//
// The build gives, before the include, the register form of one split of
// one channel:
//   LadderInput                   what a split reads: an input pair
//   LoadLadderInput(const float*) two input floats as a LadderInput
//   LadderHoldsInfinity<C>(x, count) whether the floats of C blocks hold an
//                                 infinity
//   LadderUnit                    Load(lane), which sets every field,
//                                 Store(lane),
//                                 Step<kFirstOrder, kLimited>(split,
//                                 LadderInput), which reads the split's
//                                 coefficients where they lie and limits its
//                                 outputs where kLimited, StoreLow(float*),
//                                 StoreHigh(float*): the last step's two low
//                                 and two high outputs rounded to float,
//                                 Next(): the high pair rounded to float, as
//                                 the next split reads it
//   LadderStateTest               Add(unit): the states' half of the
//                                 first-order test gathered over units,
//                                 Passes(): whether every unit added passes
//   kLadderLimitAfterWave         whether the wave runs unlimited first
//   LadderRange                   Add(unit) after an unlimited step,
//                                 Within(): whether every output added lies
//                                 within the limit
// Each build's step computes, lane by lane, the same products and sums in
// the same order, unfused; so every build gives the same bits. No library
// template is called here (the few calls are builtins and C functions): one
// instantiated in a wide build would be compiled for its instructions and
// could be kept for every caller.

constexpr double kLadderLimit = 100000.0;
// Splits per wavefront. The two-sample loops are bound by the vector units
// already at two recursions (a stereo pair), so what a ladder gains comes
// from the work it does not repeat (the input's broadcasts, one pass over
// memory, the first-order form); four splits of a stereo pair in one loop
// measured faster than one or two, whose carried signal makes a trip
// through memory between the loops.
constexpr int32_t kLadderWave = 4;
// Blocks shorter than this many two-sample steps run every step through the
// guarded code (RunLadderWave): the guards cost a few compares a step, the
// steady loop's code, fetched again for every block, more (a simulated
// count at 32-sample blocks: 136 instruction-cache misses a four-split
// stereo call before, 86 after).
constexpr int32_t kLadderShortUnits = 24;

// Written so that NaN passes (a comparison with NaN is false), as the
// vector limit lets it pass.
inline double LadderLimit(double y) {
  y = y < -kLadderLimit ? -kLadderLimit : y;
  return y > kLadderLimit ? kLadderLimit : y;
}

// The full scalar step, for an odd last sample, on the kept lanes: the
// vector step's lane 0 of the section (half 0 the low, 2 the high), with
// the section's own coefficients (lane 0 of the split's half).
inline double LadderStepAlone(const ZFilterLadderSplit& s, int32_t half, ZFilterLadderLane& lane, double in) {
  using T = ZFilterLadderSplit;
  const double x1 = lane.x1[half], x2 = lane.x2[half], y1 = lane.y[half + 1], y2 = lane.y[half];
  const double out = LadderLimit(s.k[T::kXn][half] * in + s.k[T::kX1][half] * x1 + s.k[T::kX2][half] * x2 +
                                 s.k[T::kY1][half] * y1 + s.k[T::kY2][half] * y2);
  lane.x2[half] = lane.x2[half + 1] = x1;
  lane.x1[half] = lane.x1[half + 1] = in;
  lane.y[half] = y1;
  lane.y[half + 1] = out;
  return out;
}

// The states' half of the first-order test on a kept lane, both sections.
inline bool LadderLaneFirstOrder(const ZFilterLadderLane& lane) {
  bool ok = true;
  for (int32_t k = 0; k < 4; ++k)
    ok = ok && __builtin_isfinite(lane.x1[k]) && __builtin_isfinite(lane.x2[k]) && __builtin_isfinite(lane.y[k]);
  const bool lowNegativeZero = lane.y[1] == 0.0 && __builtin_signbit(lane.y[1]);
  const bool highNegativeZero = lane.y[3] == 0.0 && __builtin_signbit(lane.y[3]);
  return ok && !lowNegativeZero && !highNegativeZero;
}

// S successive splits of C channels as one wavefront over units two-sample
// steps: at step t split j works on unit t - j, from the pair split j - 1
// left on the step before (so the splits run from the last to the first
// within a step). Split j of channel c is lane c * S + j, its histories
// kept[c][j]: each step works on them where the channel keeps them. Held
// in a local array of units instead, the compiler moved them into slots of
// its own around the loop (with a flag per unit for whether a guarded
// step ran), which with the copies in and out of the array took about 400
// instructions a four-split stereo call; a step loads and stores its
// histories either way, the recursions of a wavefront being more than
// the registers hold.
//
// Unlimited (kLimited false), the wave returns whether every output lay
// within the limit; where one did not, the bands and histories it left are
// no result.
template <int32_t C, int32_t S, bool kFirstOrder, bool kLimited, int32_t... K>
bool RunLadderWave(const ZFilterLadderSplit* split, ZFilterLadderLane* const* kept, const float* const* in,
                   float* const (&bands)[C][S + 1], int32_t units, std::integer_sequence<int32_t, K...>) {
  // A wave of a recursion or two holds its units through the loop, which
  // the compiler keeps in registers: in place, each step's output would
  // reach the next through a store and a load, which so few recursions
  // cannot hide (a one-split stereo ladder took 3.5 more instructions a
  // sample and about 2 % of the product's time at 512 samples).
  constexpr bool kHeld = C * S <= 2;
  // The channels' lane arrays in locals: read through kept, each split's
  // step reloaded its channel's pointer, which any of the step's stores
  // might have overwritten as far as the compiler knows (one load a split
  // and step: about 150 instructions a 32-sample stereo four-split call).
  ZFilterLadderLane* lanes[C];
  for (int32_t c = 0; c < C; ++c) lanes[c] = kept[c];
  LadderUnit held[kHeld ? C * S : 1];
  if constexpr (kHeld) {
    for (int32_t c = 0; c < C; ++c)
      for (int32_t j = 0; j < S; ++j) held[c * S + j].Load(lanes[c][j]);
  }
  // The pair each split leaves for the next on the step after.
  LadderInput carried[C * S] = {};
  LadderRange range;
  auto stage = [&]<int32_t k>(int32_t t, bool guarded) __attribute__((always_inline)) {
    constexpr int32_t j = S - 1 - k / C, c = k % C, lane = c * S + j;
    const int32_t u = t - j;
    if (guarded && (u < 0 || u >= units)) return;
    LadderInput x;
    if constexpr (j == 0) {
      x = LoadLadderInput(in[c] + 2 * u);
    } else {
      x = carried[lane - 1];
    }
    LadderUnit local;
    LadderUnit& unit = kHeld ? held[lane] : local;
    if constexpr (!kHeld) unit.Load(lanes[c][j]);
    unit.template Step<kFirstOrder, kLimited>(split[j], x);
    if constexpr (!kLimited) range.Add(unit);
    if constexpr (!kHeld) unit.Store(lanes[c][j]);
    unit.StoreLow(bands[c][j] + 2 * u);
    if constexpr (j == S - 1) unit.StoreHigh(bands[c][S] + 2 * u);
    carried[lane] = unit.Next();
  };
  auto step = [&](int32_t t, bool guarded) __attribute__((always_inline)) {
    (stage.template operator()<K>(t, guarded), ...);
  };
  const int32_t total = units + S - 1;
  int32_t t = 0;
  if (units < kLadderShortUnits) {
    // A short block runs little more than the filling and draining steps:
    // every step through the guarded code, so that the steady loop's code
    // is not fetched for a handful of steps.
    for (; t < total; ++t) step(t, true);
  } else {
    for (; t < (S - 1 < units ? S - 1 : units); ++t) step(t, true);
    for (; t < units; ++t) step(t, false);
    for (; t < total; ++t) step(t, true);
  }
  if constexpr (kHeld) {
    for (int32_t c = 0; c < C; ++c)
      for (int32_t j = 0; j < S; ++j) held[c * S + j].Store(lanes[c][j]);
  }
  return kLimited || range.Within();
}

// Samples (even) of the chunks an unlimited wave runs: 4 KB of stack for a
// stereo pair, and beside their 256 steps the three filling and draining
// steps are little.
constexpr int32_t kLadderChunk = 512;
// Blocks of fewer two-sample steps run limited: the copies and the range
// cost them more than the shorter chain saves (a stereo four-split call of
// 32 samples took a tenth longer unlimited, of 64 a twentieth, of 128
// about the same, of 256 and 512 a twentieth less).
constexpr int32_t kLadderUnlimitedUnits = 128;

// The wavefront over units two-sample steps, unlimited (for the builds
// whose kLadderLimitAfterWave says so), chunk after chunk from copies of the
// histories and inputs, which the wave works on in place (the last band's
// block is the next wave's input), and where a chunk's outputs went beyond
// the limit, that chunk again, limited, from the copies, in the full form
// (the first-order form gives its bits wherever it is taken): so a short
// block's limited first-order wave keeps its one caller, into which the
// compiler inlines a held one (a stereo one-split wave called instead cost
// about 70 instructions a 32-sample block). Not inlined: its frame (the
// copies) would cost a short block's limited wave too.
template <int32_t C, int32_t S, bool kFirstOrder>
[[gnu::noinline]] void RunUnlimitedLadderWaves(const ZFilterLadderSplit* split, ZFilterLadderLane* const* kept,
                                               const float* const* in, float* const (&bands)[C][S + 1],
                                               int32_t units) {
  constexpr auto order = std::make_integer_sequence<int32_t, C * S>{};
  constexpr int32_t kChunkUnits = kLadderChunk / 2;
  alignas(32) float inputs[C][kLadderChunk];
  ZFilterLadderLane lanes[C][S];
  for (int32_t done = 0; done < units; done += kChunkUnits) {
    const int32_t n = units - done < kChunkUnits ? units - done : kChunkUnits;
    const float* chunkIn[C];
    float* chunkBands[C][S + 1];
    for (int32_t c = 0; c < C; ++c) {
      chunkIn[c] = in[c] + 2 * done;
      for (int32_t j = 0; j <= S; ++j) chunkBands[c][j] = bands[c][j] + 2 * done;
      __builtin_memcpy(inputs[c], chunkIn[c], sizeof(float) * size_t(2 * n));
      __builtin_memcpy(lanes[c], kept[c], sizeof(lanes[c]));
    }
    if (RunLadderWave<C, S, kFirstOrder, false>(split, kept, chunkIn, chunkBands, n, order)) [[likely]]
      continue;
    for (int32_t c = 0; c < C; ++c) {
      __builtin_memcpy(kept[c], lanes[c], sizeof(lanes[c]));
      chunkIn[c] = inputs[c];
    }
    RunLadderWave<C, S, false, true>(split, kept, chunkIn, chunkBands, n, order);
  }
}

// The wavefront over units two-sample steps: unlimited where the build
// runs it so and the block is long enough, else limited.
template <int32_t C, int32_t S, bool kFirstOrder>
void RunLadderWaves(const ZFilterLadderSplit* split, ZFilterLadderLane* const* kept, const float* const* in,
                    float* const (&bands)[C][S + 1], int32_t units) {
  if constexpr (kLadderLimitAfterWave) {
    if (units >= kLadderUnlimitedUnits) {
      RunUnlimitedLadderWaves<C, S, kFirstOrder>(split, kept, in, bands, units);
      return;
    }
  }
  RunLadderWave<C, S, kFirstOrder, true>(split, kept, in, bands, units, std::make_integer_sequence<int32_t, C * S>{});
}

// Splits first .. first + S - 1 of C channels over count samples, on the
// channels' kept lanes: the wavefront (in the first-order form where every
// section and input allows it and the states did when the block started,
// statesFirstOrder[c]), then the odd last sample split after split. Each
// channel's end states' half of the test goes into endFirstOrder[c] (and
// with what is there), for the next block.
template <int32_t C, int32_t S>
void RunLadder(const ZFilterLadderSplit* splits, int32_t first, const ZFilterLadderChannel* channels,
               const float* const* in, float* const* out, int32_t count, const bool* statesFirstOrder,
               bool* endFirstOrder) {
  const ZFilterLadderSplit* split = splits + first;
  bool firstOrder = true;
  for (int32_t j = 0; j < S; ++j) firstOrder = firstOrder && split[j].firstOrder;
  ZFilterLadderLane* kept[C];
  for (int32_t c = 0; c < C; ++c) {
    kept[c] = channels[c].lanes->split + first;
    firstOrder = firstOrder && statesFirstOrder[c];
  }
  // Later splits read limited values, which are finite or NaN.
  firstOrder = firstOrder && !LadderHoldsInfinity<C>(in, count);
  // Band blocks of this group: its splits' low bands, then the carried
  // signal's block.
  float* groupBands[C][S + 1];
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < S; ++j) groupBands[c][j] = channels[c].bands[first + j];
    groupBands[c][S] = out[c];
  }
  if (firstOrder) {
    RunLadderWaves<C, S, true>(split, kept, in, groupBands, count / 2);
  } else {
    RunLadderWaves<C, S, false>(split, kept, in, groupBands, count / 2);
  }
  const bool odd = (count & 1) != 0;
  if (!odd) {
    for (int32_t c = 0; c < C; ++c) {
      // One test over the channel's units: a unit's own test took a
      // compare, a mask and a branch per history (about 20 instructions a
      // unit).
      LadderStateTest states;
      for (int32_t j = 0; j < S; ++j) {
        LadderUnit unit;
        unit.Load(kept[c][j]);
        states.Add(unit);
      }
      endFirstOrder[c] = endFirstOrder[c] && states.Passes();
    }
  }
  if (odd) {
    // The odd step's states are the ones the next block starts from.
    const int32_t i = count - 1;
    for (int32_t c = 0; c < C; ++c) {
      double x = double(in[c][i]);
      bool end = endFirstOrder[c];
      for (int32_t j = 0; j < S; ++j) {
        ZFilterLadderLane& lane = channels[c].lanes->split[first + j];
        groupBands[c][j][i] = float(LadderStepAlone(split[j], 0, lane, x));
        const float carried = float(LadderStepAlone(split[j], 2, lane, x));
        if (j == S - 1) groupBands[c][S][i] = carried;
        x = double(carried);
        end = end && LadderLaneFirstOrder(lane);
      }
      endFirstOrder[c] = end;
    }
  }
}

// The ladder in wavefronts of at most kLadderWave splits, spread evenly (9
// as 3, 3, 3, not 4, 4, 1); each carries its signal to the next through the
// last band's block, which the next reads and overwrites in place. Not
// inlined into the slot's entry, whose call is then a jump: inlined, one
// channel count's frame (its aligned stack and saved registers) cost the
// other's calls about 25 instructions each.
template <int32_t C>
[[gnu::noinline]] void RunLadderGroups(const ZFilterLadderSplit* design, int32_t splits, const ZFilterLadderChannel* channels,
                     int32_t count) {
  if (count <= 0) return;
  const float* in[C];
  float* last[C];
  for (int32_t c = 0; c < C; ++c) {
    in[c] = channels[c].in;
    last[c] = channels[c].bands[splits];
  }
  if (splits <= 0) {
    for (int32_t c = 0; c < C; ++c) {
      if (in[c] != last[c]) memmove(last[c], in[c], sizeof(float) * size_t(count));
    }
    return;
  }
  const int32_t waves = (splits + kLadderWave - 1) / kLadderWave;
  // The even spread's sizes; one wave (every ladder of at most kLadderWave
  // splits) needs no division.
  const int32_t even = waves == 1 ? splits : splits / waves;
  const int32_t larger = waves == 1 ? 0 : splits % waves;
  bool statesFirstOrder[C];
  bool endFirstOrder[C];
  for (int32_t c = 0; c < C; ++c) {
    statesFirstOrder[c] = channels[c].lanes->firstOrder;
    endFirstOrder[c] = true;
  }
  int32_t first = 0;
  for (int32_t w = 0; w < waves; ++w) {
    const int32_t size = even + (w < larger ? 1 : 0);
    [&]<int32_t... I>(std::integer_sequence<int32_t, I...>) {
      ((size == I + 1 ? RunLadder<C, I + 1>(design, first, channels, in, last, count, statesFirstOrder, endFirstOrder)
                      : void()),
       ...);
    }(std::make_integer_sequence<int32_t, kLadderWave>{});
    for (int32_t c = 0; c < C; ++c) in[c] = last[c];
    first += size;
  }
  for (int32_t c = 0; c < C; ++c) channels[c].lanes->firstOrder = endFirstOrder[c];
}

// The slot's entry: one channel or a stereo pair.
inline void RunLadderChannels(const ZFilterLadderSplit* design, int32_t splits, const ZFilterLadderChannel* channels,
                              int32_t channelCount, int32_t count) {
  if (channelCount >= 2) {
    RunLadderGroups<2>(design, splits, channels, count);
  } else if (channelCount == 1) {
    RunLadderGroups<1>(design, splits, channels, count);
  }
}
