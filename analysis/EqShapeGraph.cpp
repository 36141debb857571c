/*
 * Draws a digital filter chain's magnitude curve from private copies of its coefficients. Refresh
 * takes the copies under the model's lock. ResponseDb then turns a log-frequency position into a
 * point on the unit circle, evaluates sections and cuts there and converts the product or sum to
 * dB. Refresh and ResponseDb share the copies without a lock, so both belong on one thread.
 */
#include "analysis/EqShapeGraph.h"

#include <cmath>

#include "analysis/ZComplex.h"
#include "analysis/ZSideChainEqBase.h"
#include "core/ZException.h"
#include "core/ZLock.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kLn10 = 2.302585092994046;
constexpr double kNeperToDb = 8.685889638065037;  // 20 / ln(10)
constexpr double kSilenceDb = -200.0;

// H(z) of one section at z^-1 = z1, z^-2 = z2.
ZComplex SectionResponse(const ZFilterSection& s, const ZComplex& z1, const ZComplex& z2) {
  // The feedback terms are subtracted from 1, so p1 and p2 carry the sign with which past outputs
  // are added.
  ZComplex numerator{s.b0 + s.b1 * z1.re + s.b2 * z2.re, s.b1 * z1.im + s.b2 * z2.im};
  const ZComplex denominator{1.0 - s.p1 * z1.re - s.p2 * z2.re, -s.p1 * z1.im - s.p2 * z2.im};
  return numerator.DivideBy(denominator);
}

// The product of a cascade's responses (1 for no section).
template <int32_t N>
ZComplex CascadeResponse(const ZFilterCascade<N>& cut, const ZComplex& z1, const ZComplex& z2) {
  ZComplex product{1.0, 0.0};
  for (int32_t k = 0; k < cut.Count; ++k) product = product * SectionResponse(cut.Sections[k], z1, z2);
  return product;
}

template <int32_t N>
void CopyCascade(ZFilterCascade<N>& to, const ZFilterCascade<N>& from) {
  // Copies the full capacity N, not just Count, so entries past Count also match the source.
  for (int32_t k = 0; k < N; ++k) ZCopySectionDesign(to.Sections[k], from.Sections[k]);
  to.Count = from.Count;
}

}  // namespace

void EqShapeGraph::Refresh() {
  if (Model == nullptr) return;
  try {
    ZLockGuard guard(Model->Lock);
    const double rate = Model->SampleRate;
    // Tested before the flag is taken, so a pending update survives until the rate is usable.
    if (rate < 1.0) return;
    // Clearing the flag before Update runs keeps a request raised meanwhile pending for the next
    // refresh.
    if (Model->NeedsUpdate.exchange(false)) Model->Update();
    SampleRate = rate;
    NyquistLog = std::log10(rate * 0.5);
    CopyFromModel();
  } catch (const ZException&) {
    // The copies stay as they were; the next paint tries again.
  } catch (...) {
    ZReportSystemException("EqShapeGraph::Paint");
  }
}

// Records are added before any is copied, so a failed allocation leaves
// SectionCount within the records that exist.
void EqShapeGraph::CopyFromModel() {
  const ZSideChainEqBase& model = *Model;
  const int32_t count = model.SectionCount;
  if (Sections.Count() < count) Sections.SetCount(count, false);
  for (int32_t i = 0; i < count; ++i) {
    ZEqSection& copy = Sections[i];
    const ZEqSection& source = model.Sections[i];
    ZCopySectionDesign(copy.Section, source.Section);
    copy.Left = source.Left;
    copy.Right = source.Right;
  }
  SectionCount = count;
  ParallelAllowed = model.ParallelAllowed;
  // When parallel is not allowed the old mode stays, which is harmless because ResponseDb tests
  // ParallelAllowed first.
  if (ParallelAllowed) ParallelMode = model.ParallelMode;
  LowCutActive = model.LowCutActive;
  if (LowCutActive) CopyCascade(LowCut, model.LowCut);
  HighCutActive = model.HighCutActive;
  if (HighCutActive) CopyCascade(HighCut, model.HighCut);
  CutActive = LowCutActive || HighCutActive;
}

double EqShapeGraph::ResponseDb(double x) const {
  // Before the first refresh NyquistLog is minus infinity, so this return also keeps the division
  // by a zero SampleRate from being reached.
  if (x >= NyquistLog) return kSilenceDb;
  double a = 1.0;
  if (SectionCount > 0 || CutActive) {
    // exp(x * ln 10) is 10^x: x = 3 at 48000 Hz gives 1000 Hz and w = 0.1309 radians per sample.
    const double w = kTwoPi * std::exp(x * kLn10) / SampleRate;
    const double c = std::cos(w);
    const double s = std::sin(w);
    ZComplex z1{1.0, 0.0};
    z1.DivideBy(ZComplex{c, s});
    // The double-angle identities give cos 2w and sin 2w without a second sine and cosine.
    ZComplex z2{1.0, 0.0};
    z2.DivideBy(ZComplex{c * c - s * s, 2.0 * s * c});

    if (SectionCount >= 1) {
      if (ParallelAllowed && ParallelMode != 0) {
        ZComplex sum{0.0, 0.0};
        for (int32_t i = 0; i < SectionCount; ++i) {
          const ZEqSection& record = Sections[i];
          // Complex values are summed before the magnitude is taken, so phase differences between
          // sections count. Two sections that are off sum to 2: 0 dB after the division by the
          // count, 6.02 dB in mode 2.
          sum = sum + (record.IsOn(Channel) ? SectionResponse(record.Section, z1, z2) : ZComplex{1.0, 0.0});
        }
        a = std::sqrt(sum.Norm());
        if (ParallelMode != 2) a /= SectionCount;
      } else {
        for (int32_t i = 0; i < SectionCount; ++i) {
          const ZEqSection& record = Sections[i];
          if (record.IsOn(Channel)) a *= std::sqrt(SectionResponse(record.Section, z1, z2).Norm());
        }
      }
    }
    if (LowCutActive) a *= std::sqrt(CascadeResponse(LowCut, z1, z2).Norm());
    if (HighCutActive) a *= std::sqrt(CascadeResponse(HighCut, z1, z2).Norm());
  }
  return std::log(a) * kNeperToDb;
}
