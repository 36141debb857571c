// The saturating transient kernels' last step over a piece of up to kPiece
// samples: the added attack parts through the channel's saturator, added
// with the dry parts to the output. Included by ZTransientKernelBody.h.
//
// The saturator's curve (rational tanh) is odd, and its antiderivative
// form makes each output from the sample and the one before it alone, the
// same bits wherever the sample falls in the renderer's lanes; so a +0
// after a +0 shapes to +0 (the curve at the midpoint 0). The parts are +0
// wherever the envelope falls, often for long runs, so under that form each
// run of +0 reaches the renderer once and the rest of it is written as +0:
// the same bits and the same saturator state as rendering every sample.
// The plain form (anti-aliasing not allowed) rounds its lanes and its
// scalar tail differently, so it renders every sample. The piece's first
// sample goes through unless the channel's saturator state already rests
// at +0 from a render (a +0 after a +0 again, across the pieces and the
// blocks: the saturator's curve is set only where its states are reset).
// A reset state is all zero, whose antiderivative need not be the curve's
// at 0, so its first sample goes through.
//
// The parts arrive four samples to a step: which of them go through is a
// 4-bit mask from their bits and the last bits of the step before; a step
// of four kept or four dropped (nearly all, the runs being long) moves them
// at once, the others one lane at a time.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstdint>

#include "modules/transient/ZTransientDetector.h"

namespace ztransient {

// The saturating kernels' piece: the saturator sees the pieces in order.
constexpr int32_t kPiece = 1024;

// One channel's piece on its way through the saturator: the parts that
// must be rendered, packed in order; the dry parts; per step which parts
// were packed. Start, then Put the steps in order (a step's first sample a
// multiple of 4 into the piece), then Finish. Cost per sample: a few lane
// operations each way, and the renderer only for the samples it must see;
// 8.3 KB.
struct SaturatorPiece {
  // Channel c's piece.
  void Start(const ZTransientDetector& state, int32_t c) {
    count = 0;
    const bool every = state.Saturator.antiAliased == 0;
    all = every ? 0xF : 0;
    before = every || !RestsAtZero(state.SaturatorStates[c]) ? 1 : 0;
  }

  // Whether a render left the state at a previous input of +0, where it
  // shapes a +0 to +0 and stays as it is.
  static bool RestsAtZero(const WaveshaperChannelState& s) {
    return std::bit_cast<uint64_t>(s.PreviousInput) == 0 &&
           (s.PendingIntegral != nullptr || std::bit_cast<uint64_t>(s.FormedIntegral) != 0);
  }

  // The running state of the steps, which a loop of Put calls keeps in a
  // local copy: the piece's own members would be reloaded and stored again
  // around every vector store to its arrays (such a store may alias any
  // type), some 8 instructions a step.
  struct Cursor {
    int32_t count;
    int32_t before;
    int32_t all;
  };
  Cursor Open() const { return {count, before, all}; }
  void Close(const Cursor& c) {
    count = c.count;
    before = c.before;
  }

  // The attack and dry parts of the four samples from at.
  void PutFour(Cursor& c, int32_t at, __m128 attack, __m128 dryParts) {
    _mm_store_ps(dry + at, dryParts);
    const __m128i zero = _mm_cmpeq_epi32(_mm_castps_si128(attack), _mm_setzero_si128());
    const int32_t set = ~_mm_movemask_ps(_mm_castsi128_ps(zero)) & 0xF;  // lanes with bits set (a -0 counts)
    const int32_t keep = (set | (set << 1) | c.before | c.all) & 0xF;
    kept[static_cast<uint32_t>(at) / 4] = static_cast<uint8_t>(keep);
    c.before = set >> 3;
    if (keep == 0xF) {
      _mm_storeu_ps(packed + c.count, attack);
      c.count += 4;
    } else if (keep != 0) {
      alignas(16) float lanes[4];
      _mm_store_ps(lanes, attack);
      for (int32_t l = 0; l < 4; ++l) {
        packed[c.count] = lanes[l];
        c.count += (keep >> l) & 1;
      }
    }
  }

#if defined(__AVX2__)
  // PutFour of the eight samples from at (a multiple of 8) at once, in the
  // wide builds.
  void PutEight(Cursor& c, int32_t at, __m256 attack, __m256 dryParts) {
    _mm256_storeu_ps(dry + at, dryParts);
    const __m256i zero = _mm256_cmpeq_epi32(_mm256_castps_si256(attack), _mm256_setzero_si256());
    const int32_t set = ~_mm256_movemask_ps(_mm256_castsi256_ps(zero)) & 0xFF;  // lanes with bits set
    // Each lane kept where it or the one before has bits set: the second
    // step's first lane looks at the first step's last through the shift.
    const int32_t keep = (set | (set << 1) | c.before | c.all | (c.all << 4)) & 0xFF;
    kept[static_cast<uint32_t>(at) / 4] = static_cast<uint8_t>(keep & 0xF);
    kept[static_cast<uint32_t>(at) / 4 + 1] = static_cast<uint8_t>(keep >> 4);
    c.before = set >> 7;
    if (keep == 0xFF) {
      _mm256_storeu_ps(packed + c.count, attack);
      c.count += 8;
    } else if (keep != 0) {
      alignas(32) float lanes[8];
      _mm256_store_ps(lanes, attack);
      for (int32_t l = 0; l < 8; ++l) {
        packed[c.count] = lanes[l];
        c.count += (keep >> l) & 1;
      }
    }
  }
#endif

  // The last 1..3 samples of the piece, from at.
  void PutLast(Cursor& c, int32_t at, const float* attack, const float* dryParts, int32_t lanes) {
    int32_t set = 0;
    for (int32_t l = 0; l < lanes; ++l) set |= std::bit_cast<uint32_t>(attack[l]) != 0 ? 1 << l : 0;
    const int32_t full = (1 << lanes) - 1;
    const int32_t keep = (set | (set << 1) | c.before | c.all) & full;
    kept[static_cast<uint32_t>(at) / 4] = static_cast<uint8_t>(keep);
    c.before = (set >> (lanes - 1)) & 1;
    for (int32_t l = 0; l < lanes; ++l) {
      dry[at + l] = dryParts[l];
      packed[c.count] = attack[l];
      c.count += (keep >> l) & 1;
    }
  }

  // The m parts from attack and dry, in steps.
  void PutAll(const float* attack, const float* dryParts, int32_t m) {
    Cursor c = Open();
    const int32_t quads = m & ~3;
    for (int32_t at = 0; at < quads; at += 4) PutFour(c, at, _mm_loadu_ps(attack + at), _mm_loadu_ps(dryParts + at));
    if (quads < m) PutLast(c, quads, attack + quads, dryParts + quads, m - quads);
    Close(c);
  }

  // Renders the packed parts through channel c's saturator and adds the
  // shaped and dry parts to y[0..m).
  void Finish(ZTransientDetector& state, int32_t c, float* y, int32_t m, float saturation) {
    if (m <= 0) return;
    state.Saturator.amount = saturation;
    if (count > 0) state.Saturator.RenderBlock(&state.SaturatorStates[c], packed, packed, count);
    int32_t j = 0;
    const int32_t quads = m & ~3;
    for (int32_t at = 0; at < quads; at += 4) {
      const int32_t keep = kept[at / 4];
      __m128 shaped = _mm_setzero_ps();
      if (keep == 0xF) {
        shaped = _mm_loadu_ps(packed + j);
        j += 4;
      } else if (keep != 0) {
        alignas(16) float lanes[4];
        for (int32_t l = 0; l < 4; ++l) {
          const bool k = ((keep >> l) & 1) != 0;
          lanes[l] = k ? packed[j] : 0.0f;
          j += k ? 1 : 0;
        }
        shaped = _mm_load_ps(lanes);
      }
      _mm_storeu_ps(y + at, _mm_add_ps(_mm_loadu_ps(y + at), _mm_add_ps(shaped, _mm_load_ps(dry + at))));
    }
    const int32_t keep = quads < m ? kept[quads / 4] : 0;
    for (int32_t i = quads; i < m; ++i) {
      const bool k = ((keep >> (i - quads)) & 1) != 0;
      const float shaped = k ? packed[j] : 0.0f;
      j += k ? 1 : 0;
      y[i] = y[i] + (shaped + dry[i]);
    }
  }

  alignas(16) float packed[kPiece];
  alignas(16) float dry[kPiece];
  uint8_t kept[kPiece / 4];
  int32_t count = 0;
  int32_t before = 1;  // whether the sample before the next step had bits set
  int32_t all = 0;     // 0xF when every part goes through (the plain form), else 0
};

}  // namespace ztransient
