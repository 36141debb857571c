// What a macro control's value says as text in each value mode, and typed
// text back to a value. User-interface thread (and the host's text calls);
// every path allocates texts.
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ZFormatter.h"
#include "core/ZValueText.h"
#include "params/multi/ZMultiParameter.h"
#include "params/multi/ZParameterLink.h"
#include "core/ZReentryGuard.h"
#include "plugin/ZAudioPlugin.h"

namespace {

// The numbers are the positions of the names that ZMultiParameterStore.cpp writes to the document;
// both lists must change together.
enum ValueModes : int32_t {
  kPercents = 0,
  kSignedPercents = 1,
  kByFirstParameter = 2,
  kByBankName = 3,
  kByBankNamesWithPercents = 4,
  kInterpolated = 5,
  kInterpolatedLog = 6,
  kByBankNumber = 7,
};

// Bisecting an interval of length 1 down to this width takes at most 34 halvings, which bounds the
// calls made for one typed text.
constexpr double kTolerance = 1e-10;

// A sign alone passes, while a leading point or blank does not: "+6 dB" is a number here, ".5" is
// a plain name.
bool BeginsNumber(const ZString& text) {
  if (text.IsEmpty()) return false;
  const char16_t c = text.At(0);
  return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+';
}

// What follows the leading run of digits, signs and points: " Hz" of "100 Hz".
ZString UnitOf(const ZString& text) {
  int32_t i = 0;
  while (i < text.Length()) {
    const char16_t c = text.At(i);
    if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.')) break;
    ++i;
  }
  return text.Mid(i, ZString::kWhole);
}

// The input of [lo, hi] at which a rising or falling function reaches
// target, by bisection.
template <typename Function>
double Bisect(double target, double lo, double hi, Function&& f, double valueTolerance, double intervalTolerance) {
  // Needs a monotonic function and a target between f(lo) and f(hi). The value at lo is carried
  // along in v, so each halving costs one call of f.
  double v = f(lo);
  while (std::fabs(v - target) > valueTolerance && lo < hi - intervalTolerance) {
    const double mid = 0.5 * (lo + hi);
    const double w = f(mid);
    // The target lies between lo and mid exactly when it is on different sides of v and w, which
    // holds for rising and falling functions alike. For f(x) = x and target 0.3, mid 0.5 moves hi
    // to 0.5, then mid 0.25 moves lo to 0.25.
    if ((target <= v) != (target < w)) {
      hi = mid;
    } else {
      lo = mid;
      v = w;
    }
  }
  return lo;
}

}  // namespace

double ZMultiParameter::FindInverse(double target, double lo, double hi, ZEnvelopeCurve& curve, double valueTolerance,
                                    double intervalTolerance) {
  return Bisect(target, lo, hi, [&](double x) { return curve.Evaluate(x); }, valueTolerance, intervalTolerance);
}

// The distance in banks that positions 0 to 1 cover. Four banks span 3, so 1 lands on the last
// bank; with cycling they span 4, so 1 is back at the first. One bank without cycling gives 0,
// which divisions must guard against.
int32_t ZMultiParameter::BankSpan() const { return Cyclic ? bankCount_ : bankCount_ - 1; }

ZString ZMultiParameter::BankName(int64_t i) const {
  if (i < 0 || bankCount_ <= 0) return ZString();
  // Indexes past the end wrap round, so with four banks index 4 is bank 0. That gives a cycling
  // control the neighbour after its last bank.
  const size_t k = static_cast<size_t>(i % bankCount_);
  return k < BankNames.size() ? BankNames[k] : ZString();
}

// Callers check LinkCount first, as Link(0) must exist unless the mode is Banks. There the
// position is returned untouched, without shape or inversion.
double ZMultiParameter::GetFirstLinkValue(double x) const {
  if (Mode == kBanks) return x;
  ZParameterLink& link = Link(0);
  if (link.ShapeEnabled) x = link.CompiledShape.Evaluate(x);
  // Centring the position on zero makes inversion a change of sign: 0.25 becomes -0.5, inverted
  // 0.5. LinkModeValue takes it from there.
  double b = 2.0 * x - 1.0;
  if (link.Invert) b = -b;
  return LinkModeValue(link, b);
}

ZString ZMultiParameter::FirstLinkText(double n) const {
  const ZParameterBase* target = Link(0).Target();
  return target != nullptr ? target->GetNormalizedText(n) : ZString();
}

ZString ZMultiParameter::GetValueText(double x) const {
  // The first link's target is asked for its own text, and it may be a macro control whose link
  // leads back here. The nested call answers plain percents, which ends the recursion.
  if (textEntry_ > 0) return FormatPercent(x);
  ZReentryGuard entry(textEntry_);
  const bool quantised = StepsActive();
  if (quantised) {
    // Rounds to the nearest step so the text names the value in effect: with 5 steps, 0.3 gives
    // 1.2, rounds to 1 and becomes 0.25.
    const double n = StepCount.Get() - 1;
    x = std::nearbyint(x * n) / n;
  }
  const bool linked = LinkCount() > 0;
  // The bank value modes have no meaning outside Banks mode and show percents there.
  if (Mode != kBanks) {
    if (ValueMode == kSignedPercents) return FormatPercentSigned(2.0 * x - 1.0);
    if (ValueMode == kByFirstParameter && linked) return FirstLinkText(GetFirstLinkValue(x));
    return FormatPercent(x);
  }
  const double p = x * BankSpan();
  const auto lower = static_cast<int64_t>(p);
  switch (ValueMode) {
    case kSignedPercents: return FormatPercentSigned(2.0 * x - 1.0);
    case kByFirstParameter: {
      if (!linked) return FormatPercent(x);
      ZParameterLink& link = Link(0);
      if (!link.Banks) return FirstLinkText(GetFirstLinkValue(x));
      const double v = GetBankLinkValue(link, static_cast<int32_t>(lower), p - static_cast<double>(lower),
                                        static_cast<int32_t>(std::nearbyint(p)));
      return FirstLinkText(v);
    }
    case kByBankName: return NearestBankName(p);
    case kByBankNamesWithPercents: {
      // Within a thousandth of a bank the name stands alone, taken from the next bank when
      // approached from below. With p = 1.3 the text gives 70% of bank 1 and 30% of bank 2; with p
      // = 1.9995 just the name of bank 2.
      const double f = p - static_cast<double>(lower);
      const int64_t i = f > 0.999 ? lower + 1 : lower;
      const double t = f > 0.999 ? 0.0 : f;
      const ZString first = BankName(i);
      if (t < 0.001) return first;
      ZFormatter text(ZString("{0}% {1}, {2}% {3}"));
      text.AddInteger(static_cast<int64_t>(std::nearbyint(100.0 - 100.0 * t)));
      text.AddString(first);
      text.AddInteger(static_cast<int64_t>(std::nearbyint(100.0 * t)));
      text.AddString(BankName(i + 1));
      return text.Result();
    }
    case kInterpolated:
    case kInterpolatedLog: {
      if (AllowSteppedContinuous && !Plugin().ContinuousMultiParameterSteps && !quantised) return NearestBankName(p);
      // The lower bank stops at the last one, so a cycling control at 1 with four banks has i = 3
      // and d = 1 and shows bank 0, reached by wrapping.
      const int64_t i = std::max<int64_t>(std::min<int64_t>(lower, bankCount_ - 1), 0);
      const ZString a = BankName(i);
      const ZString b = BankName(i + 1);
      if (!BeginsNumber(a) || !BeginsNumber(b)) return NearestBankName(p);
      const double g = a.ToDouble();
      const double f = b.ToDouble();
      const double d = p - static_cast<double>(i);
      double h;
      // Halfway between "100 Hz" and "400 Hz" the linear form gives 250, the logarithmic one 200.
      // The floor of 1e-10 keeps zero or negative numbers out of the division and the power.
      if (ValueMode == kInterpolated) {
        h = g + d * (f - g);
      } else {
        const double g1 = std::max(g, 1e-10);
        h = g1 * std::pow(std::max(f, 1e-10) / g1, d);
      }
      const double magnitude = std::fabs(h);
      ZString text;
      if (h > 1e-4 && (a.At(0) == u'+' || b.At(0) == u'+')) text = ZString("+");
      text.Append(FormatDouble(h, magnitude >= 1000.0 ? 0 : magnitude >= 100.0 ? 1 : 2));
      // The unit comes from the lower bank alone and the numbers are mixed without regard to it,
      // so neighbouring names need the same unit.
      text.Append(UnitOf(a));
      return text;
    }
    case kByBankNumber: return FormatDouble(p + 1.0, 2);
    default: return FormatPercent(x);
  }
}

ZString ZMultiParameter::NearestBankName(double p) const {
  // In the default rounding mode a tie goes to the even bank: p = 0.5 shows bank 0, p = 1.5 bank
  // 2.
  return BankName(std::max<int64_t>(static_cast<int64_t>(std::nearbyint(p)), 0));
}

double ZMultiParameter::ParseValueText(const ZString& text) const {
  // Guards against a link that leads back here, with a counter of its own, apart from the one for
  // producing texts. The nested call answers 0.
  if (parseEntry_ > 0) return 0.0;
  ZReentryGuard entry(parseEntry_);
  const bool linked = LinkCount() > 0;
  // A single bank without cycling spans nothing: every text selects it.
  const double span = BankSpan() > 0 ? BankSpan() : std::numeric_limits<double>::infinity();
  if (Mode == kBanks) {
    switch (ValueMode) {
      case kByFirstParameter: {
        if (!linked) break;
        ZParameterLink& link = Link(0);
        const ZParameterBase* target = link.Target();
        double c = target != nullptr ? target->ParseNormalized(text) : 0.0;
        // The bank values are compared with what goes into the shape, so the shape is undone
        // first.
        if (link.ShapeEnabled) c = FindInverse(c, 0.0, 1.0, link.CompiledShape, kTolerance, kTolerance);
        if (!link.Banks) break;
        const double* bank = link.Banks->Values;
        const int32_t count = std::min(bankCount_, ZLinkBanks::kCount);
        // The first pair of neighbouring banks that encloses the value wins. With bank values 0.2
        // and 0.6 in front of four uncycled banks, 0.5 gives f = 0.75 and the position 0.75 / 3 =
        // 0.25. Equal neighbours take f = 0 instead of dividing by zero.
        for (int32_t k = 0; k + 1 < count; ++k) {
          const double d = bank[k];
          const double e = bank[k + 1];
          if (std::min(d, e) <= c + kTolerance && c <= std::max(d, e) + kTolerance) {
            const double f = std::fabs(d - e) < kTolerance ? 0.0 : (c - d) / (e - d);
            return std::clamp((k + f) / span, 0.0, 1.0);
          }
        }
        // With no enclosing pair the code after the switch takes over. In Banks mode
        // GetFirstLinkValue returns its input, so the bisection there answers the target's own
        // position.
        break;
      }
      case kByBankName: {
        int32_t best = 0;
        int32_t bestScore = 0;
        for (int32_t k = 0; k < bankCount_; ++k) {
          // Only a strictly better score replaces the best, so ties go to the lower bank, and a
          // text matching nothing selects bank 0.
          const int32_t score = ZString::MatchScore(BankName(k), text);
          if (score > bestScore) {
            best = k;
            bestScore = score;
          }
        }
        return best / span;
      }
      case kByBankNamesWithPercents:
      // The text is read as a bank number counted from 1: "2.5" with four uncycled banks gives 1.5
      // / 3 = 0.5.
      case kByBankNumber: return std::clamp((text.ToDouble() - 1.0) / span, 0.0, 1.0);
      case kInterpolated:
      case kInterpolatedLog: {
        const double x = text.ToDouble();
        for (int32_t k = 0; k + 1 < bankCount_; ++k) {
          const double e = BankName(k).ToDouble();
          const double g = BankName(k + 1).ToDouble();
          // Two equal numbers hold the bank itself, nothing between them.
          if (std::fabs(g - e) < 1e-8) {
            if (std::fabs(x - e) < 1e-8) return std::clamp(k / span, 0.0, 1.0);
            continue;
          }
          double h;
          if (ValueMode == kInterpolated) {
            h = (x - e) / (g - e);
          } else {
            const double e1 = std::max(e, 1e-10);
            // The inverse of the power in GetValueText, with the same floor: 200 between 100 and
            // 400 gives log 2 / log 4 = 0.5.
            h = std::log(std::max(x, 1e-10) / e1) / std::log(std::max(g, 1e-10) / e1);
          }
          if (h >= -kTolerance && h <= 1.0000000001) return std::clamp((k + h) / span, 0.0, 1.0);
        }
        break;
      }
      default: break;
    }
  }
  // Signed percents map -100 to 0 and 100 to 1, so "-50" gives 0.25.
  if (ValueMode == kSignedPercents) return 0.5 + 0.005 * text.ToDouble();
  if (ValueMode == kByFirstParameter && linked) {
    const ZParameterBase* target = Link(0).Target();
    const double d = target != nullptr ? target->ParseNormalized(text) : 0.0;
    // Shape, inversion and link mode together have no direct inverse here, so the forward path is
    // searched. An inverted link makes it fall, which Bisect accepts.
    return Bisect(d, 0.0, 1.0, [&](double x) { return GetFirstLinkValue(x); }, kTolerance, kTolerance);
  }
  return 0.01 * text.ToDouble();
}
