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
//   LadderHoldsInfinity(x, count) whether the floats hold an infinity
//   LadderUnit                    Load(split, lowState, highState),
//                                 which sets every field,
//                                 Store(lowState, highState),
//                                 Step<kFirstOrder>(LadderInput),
//                                 StoreLow(float*), StoreHigh(float*): the
//                                 last step's two low and two high outputs
//                                 rounded to float, Next(): the high pair
//                                 rounded to float, as the next split reads it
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

// The full scalar step, for an odd last sample, on the state record: the
// vector step's lane 0, with the section's own coefficients (lane 0 of the
// split's low half, 0, or high half, 2).
inline double LadderStepAlone(const ZFilterLadderSplit& s, int32_t half, ZFilterSectionState& state, double in) {
  using T = ZFilterLadderSplit;
  const double out = LadderLimit(s.k[T::kXn][half] * in + s.k[T::kX1][half] * state.x1 +
                                 s.k[T::kX2][half] * state.x2 + s.k[T::kY1][half] * state.y1 +
                                 s.k[T::kY2][half] * state.y2);
  state.x2 = state.x1;
  state.x1 = in;
  state.y2 = state.y1;
  state.y1 = out;
  return out;
}

// The states' half of the first-order test (the sections' half is
// ZFilterLadderSplit::firstOrder; see the SSE build's BroadcastLane for why
// the form is exact): finite history and y1 not -0.
inline bool LadderStateFirstOrder(const ZFilterSectionState& state) {
  return __builtin_isfinite(state.x1) && __builtin_isfinite(state.x2) && __builtin_isfinite(state.y1) &&
         __builtin_isfinite(state.y2) && !(state.y1 == 0.0 && __builtin_signbit(state.y1));
}

// S successive splits of C channels as one wavefront over units two-sample
// steps: at step t split j works on unit t - j, from the pair split j - 1
// left on the step before (so the splits run from the last to the first
// within a step). Split j of channel c is lane c * S + j. The units are
// the caller's, worked on in place: a copy in and out cost two passes over
// their 2.7 KB (at 32-sample blocks most of a call's cache misses), and the
// caller's array, local and never escaping, is as free of aliasing as a
// copy would be.
template <int32_t C, int32_t S, bool kFirstOrder, int32_t... K>
void RunLadderWave(LadderUnit* lanes, const float* const* in, float* const* const* bands, int32_t units,
                   std::integer_sequence<int32_t, K...>) {
  auto stage = [&]<int32_t k>(int32_t t, bool guarded) __attribute__((always_inline)) {
    constexpr int32_t j = S - 1 - k / C, c = k % C, lane = c * S + j;
    const int32_t u = t - j;
    if (guarded && (u < 0 || u >= units)) return;
    LadderInput x;
    if constexpr (j == 0) {
      x = LoadLadderInput(in[c] + 2 * u);
    } else {
      x = lanes[lane - 1].Next();
    }
    lanes[lane].template Step<kFirstOrder>(x);
    lanes[lane].StoreLow(bands[c][j] + 2 * u);
    if constexpr (j == S - 1) lanes[lane].StoreHigh(bands[c][S] + 2 * u);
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
}

// Splits first .. first + S - 1 of C channels over count samples: the
// wavefront (in the first-order form where every section, state and input
// allows it), then the odd last sample split after split on the records.
template <int32_t C, int32_t S>
void RunLadder(const ZFilterLadderSplit* splits, int32_t first, const ZFilterLadderChannel* channels,
               const float* const* in, float* const* out, int32_t count) {
  const ZFilterLadderSplit* split = splits + first;
  // Load sets every field, the outputs too (the first step writes them
  // before they are read): two stores a unit, where value-initialising the
  // array took a string store of its 2.7 KB (about 30 ns a 32-sample block
  // in the product).
  LadderUnit lanes[C * S];
  bool firstOrder = true;
  for (int32_t j = 0; j < S; ++j) firstOrder = firstOrder && split[j].firstOrder;
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < S; ++j) {
      const ZFilterSectionState& ls = *channels[c].low[first + j];
      const ZFilterSectionState& hs = *channels[c].high[first + j];
      lanes[c * S + j].Load(split[j], ls, hs);
      firstOrder = firstOrder && LadderStateFirstOrder(ls) && LadderStateFirstOrder(hs);
    }
    // Later splits read limited values, which are finite or NaN.
    firstOrder = firstOrder && !LadderHoldsInfinity(in[c], count);
  }
  // Band blocks of this group: its splits' low bands, then the carried
  // signal's block.
  float* groupBands[C][S + 1];
  float* const* bandRows[C];
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < S; ++j) groupBands[c][j] = channels[c].bands[first + j];
    groupBands[c][S] = out[c];
    bandRows[c] = groupBands[c];
  }
  if (firstOrder) {
    RunLadderWave<C, S, true>(lanes, in, bandRows, count / 2, std::make_integer_sequence<int32_t, C * S>{});
  } else {
    RunLadderWave<C, S, false>(lanes, in, bandRows, count / 2, std::make_integer_sequence<int32_t, C * S>{});
  }
  for (int32_t c = 0; c < C; ++c) {
    for (int32_t j = 0; j < S; ++j) lanes[c * S + j].Store(*channels[c].low[first + j], *channels[c].high[first + j]);
  }
  if ((count & 1) != 0) {
    const int32_t i = count - 1;
    for (int32_t c = 0; c < C; ++c) {
      double x = double(in[c][i]);
      for (int32_t j = 0; j < S; ++j) {
        groupBands[c][j][i] = float(LadderStepAlone(split[j], 0, *channels[c].low[first + j], x));
        const float carried = float(LadderStepAlone(split[j], 2, *channels[c].high[first + j], x));
        if (j == S - 1) groupBands[c][S][i] = carried;
        x = double(carried);
      }
    }
  }
}

// The ladder in wavefronts of at most kLadderWave splits, spread evenly (9
// as 3, 3, 3, not 4, 4, 1); each carries its signal to the next through the
// last band's block, which the next reads and overwrites in place.
template <int32_t C>
void RunLadderGroups(const ZFilterLadderSplit* design, int32_t splits, const ZFilterLadderChannel* channels,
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
  int32_t first = 0;
  for (int32_t w = 0; w < waves; ++w) {
    const int32_t size = splits / waves + (w < splits % waves ? 1 : 0);
    [&]<int32_t... I>(std::integer_sequence<int32_t, I...>) {
      ((size == I + 1 ? RunLadder<C, I + 1>(design, first, channels, in, last, count) : void()), ...);
    }(std::make_integer_sequence<int32_t, kLadderWave>{});
    for (int32_t c = 0; c < C; ++c) in[c] = last[c];
    first += size;
  }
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
