// The selector of slot 144 in the wide builds and the table it reads: the
// five forms of every curve over ZWaveshaperWideCurveFrame.h (the sine's
// antiderivative form its own). No namespace and no include guard of its
// own: ZWaveshaperAvx2.cpp and ZWaveshaperAvx512.cpp include it inside
// their build's anonymous namespace, after their lane traits (which the
// frame's comment lists); each then exports SelectRenderer under its
// build's name.

#include "dsp/kernels/wide/ZWaveshaperWideCurveFrame.h"
#include "dsp/kernels/wide/ZWaveshaperWideSine.h"
#include "dsp/kernels/wide/ZWaveshaperWideCubic.h"
#include "dsp/kernels/wide/ZWaveshaperWideQuadratic.h"
#include "dsp/kernels/wide/ZWaveshaperWideRational.h"
#include "dsp/kernels/wide/ZWaveshaperWideTanh.h"
#include "dsp/kernels/wide/ZWaveshaperWideRationalTanh.h"
#include "dsp/kernels/wide/ZWaveshaperWideAtan.h"

namespace shaper_frame {

// The five forms of a curve, in the selector's order.
template <class C, WaveshaperRenderer kAntiderivative = &RenderCurveAntiderivative<C, ShaperDoubles>>
constexpr WaveshaperRenderer kForms[5] = {kAntiderivative, &Render<PlainOf<C>>, &Render<FoldedOf<C>>,
                                          &Render<ThresholdOf<C>>, &Render<FoldedThresholdOf<C>>};

// This build's renderers by type; 7 and 8 are the folded flag's business
// on 1 and 6.
constexpr const WaveshaperRenderer* kByType[9] = {
    kForms<SineCurve, &RenderSineAntiderivative<ShaperDoubles>>,
    kForms<CubicCurve>,
    kForms<QuadraticCurve>,
    kForms<RationalCurve>,
    kForms<TanhCurve>,
    kForms<RationalTanhCurve>,
    kForms<AtanCurve>,
    kForms<CubicCurve>,
    kForms<AtanCurve>,
};

// The renderer of a type 0..8 for its options; null for other types.
inline WaveshaperRenderer SelectRenderer(bool antiAliased, bool hasThreshold, bool folded, int32_t type) {
  if (static_cast<uint32_t>(type) > 8u) return nullptr;
  return kByType[type][antiAliased ? 0 : 1 + (folded ? 1 : 0) + (hasThreshold ? 2 : 0)];
}

}  // namespace shaper_frame
