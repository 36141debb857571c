#include "modulation/ZParameterModulationImpl.h"

#include <algorithm>
#include <cmath>

#include "core/ZLock.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZModulationKernels.h"
#include "dsp/kernels/ZRampKernels.h"
#include "modulation/ZModulationContext.h"
#include "modulation/ZModulationSourceEntry.h"
#include "modulation/ZModulationSourceList.h"
#include "params/ZParameterRegistration.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorCopy.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kModulationPiece = ZModulationContext::kPiece;

// After the target's name: space, "mod", two spaces, hyphen, space.
constexpr const char* kNamePrefix = " mod  - ";
// Marks the eighteen as a modulation's own parameters.
constexpr uint8_t kModulationParameterOption = 0x01;
constexpr const char* kDepthHelp =
    "<name>Depth</name> controls the overall modulation depth. You may think of it as the output volume for the "
    "modulator. It is processing the overall output after all sources and output transformation.";
constexpr const char* kAnalogDriftHelp =
    "<name>Analog drift</name> controls the analog drift amount applied to this parameter. This feature randomly "
    "modulates the target parameter, each voice differently, making things unpredictable and moving, the same way "
    "the analog devices work. It's controlled mainly by the global amount available directly from the main plugin, "
    "but each parameter has it's own depth as well. Note that this feature will require additional CPU power.";

// What a source beyond the voice's records renders: it is inactive there.
alignas(32) const float kSilentModulationBlock[kModulationPiece] = {};

double FiniteModulationTerm(double x) { return std::isfinite(x) ? x : 0.0; }

int32_t ClampedModulationCount(int32_t n, int32_t lo) { return std::clamp(n, lo, ZModulationMatrix::kRows); }

// l combined with a secondary entry's value w at amount a; any other mode
// leaves l as it is.
double CombineModulationValue(int32_t mode, double l, double w, double a) {
  switch (mode) {
    case ZModulationEntry::kMul:
      return l + a * (w * l - l);
    case ZModulationEntry::kAdd:
      return l + a * w;
    case ZModulationEntry::kSub:
      return l - a * w;
    case ZModulationEntry::kMax:
      return l + a * (std::max(w, l) - l);
    case ZModulationEntry::kMin:
      return l + a * (std::min(w, l) - l);
    default:
      return l;
  }
}

void CombineModulationConstant(int32_t mode, float* x, int32_t n, float w, float a) {
  switch (mode) {
    case ZModulationEntry::kMul:
      // The amounts of secondary entries lie in 0..1, where this is the
      // table's x + a (w x - x).
      zvec::MultiplyConstant(1.0f - std::fabs(a) + a * w, x, n);
      break;
    case ZModulationEntry::kAdd:
      zkernel::ModAddConstant(x, n, w, a);
      break;
    case ZModulationEntry::kSub:
      zkernel::ModSubtractConstant(x, n, w, a);
      break;
    case ZModulationEntry::kMax:
      zkernel::ModMaxConstant(x, n, w, a);
      break;
    case ZModulationEntry::kMin:
      zkernel::ModMinConstant(x, n, w, a);
      break;
    default:
      break;
  }
}

void CombineModulationArray(int32_t mode, float* x, const float* s, int32_t n, float a) {
  switch (mode) {
    case ZModulationEntry::kMul:
      zkernel::ModMultiply(x, s, n, a);
      break;
    case ZModulationEntry::kAdd:
      zkernel::ModAddScaled(x, s, n, a);
      break;
    case ZModulationEntry::kSub:
      zkernel::ModSubtract(x, s, n, a);
      break;
    case ZModulationEntry::kMax:
      zkernel::ModMax(x, s, n, a);
      break;
    case ZModulationEntry::kMin:
      zkernel::ModMin(x, s, n, a);
      break;
    default:
      break;
  }
}

bool EntryShapes(const ZModulationEntry& e) { return e.ShapeEnabled && e.Transformation && e.Compiled; }

// The entry's inversion and shape on one value. The shape is skipped while
// an editor holds the entry lock: never waited for.
double TransformEntryValue(ZModulationEntry& e, double x) {
  if (e.Invert) x = 1.0 - x;
  if (!EntryShapes(e)) return x;
  const ZTryLockGuard guard(e.Lock);
  if (!guard.Held()) return x;
  e.Compiled->TryCompile(*e.Transformation, false, false);
  return e.Compiled->Evaluate(x);
}

// The same on a block: dst = src inverted or copied, then shaped in place.
void TransformEntryBlock(ZModulationEntry& e, float* dst, const float* src, int32_t n) {
  if (e.Invert)
    zkernel::SubtractFromConstant(dst, src, n, 1.0f);
  else if (dst != src)
    zvec::Copy(src, dst, n);
  if (!EntryShapes(e)) return;
  const ZTryLockGuard guard(e.Lock);
  if (!guard.Held()) return;
  e.Compiled->TryCompile(*e.Transformation, false, false);
  e.Compiled->EvaluateArray(dst, dst, n);
}

// The smoothed drift: a Catmull-Rom spline through random points in [0, 1],
// one new point each time the phase passes 1, centred and scaled to
// +-cd. Between two new points the phase is t + i step (double) and the
// spline's terms that do not depend on it are taken once, in the order of
// the nested form, which then runs as vector kernel passes. n is at most a
// piece (1024). Cost: about ten passes per run between new points, one
// random number per new point.
void AddSmoothedDrift(ZDriftState& d, ZModulationContext& context, float* out, int32_t n, float cd, double step) {
  double t = std::clamp(d.phase, 0.0, 1.0);
  float p0 = d.p0, p1 = d.p1, p2 = d.p2, p3 = d.p3;
  const float gain = 2.0f * cd;
  alignas(32) float f[kModulationPiece];
  alignas(32) float y[kModulationPiece];
  for (int32_t k = 0; k < n;) {
    if (t >= 1.0) {
      t -= std::floor(t);
      p0 = p1;
      p1 = p2;
      p2 = p3;
      p3 = static_cast<float>(context.NextUniform());
    }
    // The samples before the phase reaches 1 (at least one).
    int32_t m = n - k;
    if (step > 0.0) {
      const double before = std::ceil((1.0 - t) / step);
      if (before < m) m = std::max(1, static_cast<int32_t>(before));
    }
    const float k1 = 0.5f * (p2 - p0);
    const float k2 = p0 + 2.0f * p2;
    const float k3 = -5.0f * p1 - p3;
    const float k4 = 3.0f * (p1 - p2) + p3 - p0;
    // y = p1 + f (k1 + f (k2 + 0.5 (k3 + f k4))), one kernel pass a step.
    zkernel::FillRamp(f, m, t, step);
    zkernel::ScaleAndOffset(y, f, m, k4, k3);
    zkernel::ScaleAndOffset(y, y, m, 0.5f, k2);
    zkernel::MultiplyScaled(y, f, y, m, 1.0f);
    zkernel::ScaleAndOffset(y, y, m, 1.0f, k1);
    zkernel::MultiplyScaled(y, f, y, m, 1.0f);
    zkernel::ScaleAndOffset(y, y, m, 1.0f, p1);
    zkernel::ClampRange(y, y, m, 0.0f, 1.0f);
    zkernel::OffsetThenScale(y, y, m, -0.5f, gain);
    zkernel::AddScaled(out + k, y, m, 1.0f);
    t += m * step;
    k += m;
  }
  d.p0 = p0;
  d.p1 = p1;
  d.p2 = p2;
  d.p3 = p3;
  d.phase = t;
}

// Wraps or clamps a piece of normalised values. A wrap first bounds the
// values, so that a NaN from a source leaves as a finite position.
void KeepModulatedInRange(float* values, int32_t n, bool circular) {
  if (circular) {
    zkernel::ClampRange(values, values, n, -1e6f, 1e6f);
    zkernel::ScaleAndOffset(values, values, n, 1.0f, 10.0f);
    zkernel::FractionalPart(values, values, n);
  } else {
    zkernel::ClampRange(values, values, n, 0.0f, 1.0f);
  }
}

}  // namespace

ZParameterModulationImpl::ZParameterModulationImpl(ZModulationSourceList& host, ZValueParameter& target,
                                                   ZParameterHost* owner)
    : host_(host), target_(target), state_(&target, host) {
  NameParameters(owner);
}

void ZParameterModulationImpl::NameParameters(ZParameterHost* owner) {
  // The target's name as it is now: renaming it later renames none of these.
  ZString prefix = target_.GetName(false);
  prefix.Append(ZString(kNamePrefix));
  ZModulationMatrix& block = *state_.Matrix;
  block.Depth.SetHelp(ZTinyString(ZString(kDepthHelp)));
  block.AnalogDrift.SetHelp(ZTinyString(ZString(kAnalogDriftHelp)));
  for (ZParameter* p : OwnParameters()) {
    // Recorded, not appended to the owner's list: they join its host table
    // through RegisterParameters, right after the target.
    p->SetOwner(owner);
    // Depth and Analog drift keep their short names; the amounts have none.
    if (p == &block.Depth || p == &block.AnalogDrift)
      p->AddGroupPrefix(prefix);
    else
      p->SetName(ZTinyString(JoinWithDash(prefix, ZString(p->Name()))));
    // The modulation's Store writes them; preset storage by ID must not.
    p->SetStateFlags(static_cast<uint8_t>(p->StateFlags() & ~ZParameterBase::kStateStored));
    p->ChangeOptionFlag(kModulationParameterOption, true);
    p->ChangeHostFlag(ZParameterBase::kHostVisible, false);
  }
}

std::array<ZParameter*, 18> ZParameterModulationImpl::OwnParameters() {
  ZModulationMatrix& block = *state_.Matrix;
  std::array<ZParameter*, 18> list{};
  list[0] = &block.Depth;
  list[1] = &block.AnalogDrift;
  for (int32_t s = 0; s < ZModulationMatrix::kRows; ++s)
    for (int32_t e = 0; e < ZModulationMatrix::kEntriesPerRow; ++e)
      list[static_cast<size_t>(2 + s * ZModulationMatrix::kEntriesPerRow + e)] = &block.Entries[s][e].Amount;
  return list;
}

void ZParameterModulationImpl::RegisterParameters(ZParameterHost& table, const ZString& group) {
  for (ZParameter* p : OwnParameters()) RegisterParameter(table, *p, group);
}

ZParameterModulationImpl::~ZParameterModulationImpl() = default;

void ZParameterModulationImpl::Store(const ZStoreContext& context) { state_.Store(context); }

const ZPluginSharedState* ZParameterModulationImpl::Shared() const {
  const ZAudioPlugin* owner = host_.Owner();
  return owner != nullptr ? owner->SharedState : nullptr;
}

bool ZParameterModulationImpl::IsDriftActive() const {
  const ZPluginSharedState* shared = Shared();
  if (shared == nullptr || !shared->driftSwitch || shared->driftSuppressed) return false;
  return !(state_.Matrix->AnalogDrift.Processing() <= 1e-8);
}

double ZParameterModulationImpl::DriftAmount() const {
  const ZPluginSharedState* shared = Shared();
  if (shared == nullptr) return 0.0;
  const double drift = FiniteModulationTerm(state_.Matrix->AnalogDrift.Processing());
  return FiniteModulationTerm(drift * FiniteModulationTerm(shared->globalDriftAmount));
}

double ZParameterModulationImpl::DriftStep() const {
  const ZPluginSharedState* shared = Shared();
  const ZAudioPlugin* owner = host_.Owner();
  if (shared == nullptr || owner == nullptr) return 0.0;
  const double rate = owner->ProcessingRate();
  if (!(rate > 0.0)) return 0.0;
  const double speed = std::clamp(FiniteModulationTerm(shared->globalDriftSpeed), 0.0, 1.0);
  // R = 2^(4 speed - 1) points per half second: 1 to 16 new points a second.
  return 2.0 * std::exp2(4.0 * speed - 1.0) / rate;
}

int32_t ZParameterModulationImpl::EntriesUsed(int32_t slot) const {
  // The first entry counts whatever the slot's count says: it starts the
  // slot's value in both roads.
  return ClampedModulationCount(state_.EntryCounts[static_cast<size_t>(slot)], 1);
}

bool ZParameterModulationImpl::IsBlockConstant() const {
  if (IsDriftActive()) return false;
  const int32_t rows = ClampedModulationCount(state_.RowCount, 0);
  for (int32_t s = 0; s < rows; ++s) {
    for (int32_t j = 0; j < EntriesUsed(s); ++j) {
      const int32_t index = state_.Matrix->Entries[s][j].SourceIndex;
      if (index < 0) return false;
      const ZModulationSourceEntry* source = host_.Source(index);
      if (source == nullptr) continue;  // counts as switched off
      if (!source->IsFlaggedConstant() && !source->IsOff()) return false;
    }
  }
  return true;
}

bool ZParameterModulationImpl::SlotValue(ZModulationContext& context, int32_t slot, int32_t n, double& value) {
  value = 0.0;
  auto& entries = state_.Matrix->Entries[slot];
  ZModulationEntry& first = entries[0];
  if (first.SourceIndex < 0) return false;
  ZModulationSourceEntry* source = host_.Source(first.SourceIndex);
  if (source == nullptr || source->IsOff()) return true;
  double v = source->GetBlockValue(context, context.SourceState(first.SourceIndex), &target_, n, true);
  v = TransformEntryValue(first, v);
  if (state_.Matrix->UpAndDown[static_cast<size_t>(slot)]) v = 2.0 * v - 1.0;
  double l = v * FiniteModulationTerm(first.Amount.Processing());
  for (int32_t j = 1; j < EntriesUsed(slot); ++j) {
    ZModulationEntry& e = entries[j];
    if (e.SourceIndex < 0) return false;
    ZModulationSourceEntry* other = host_.Source(e.SourceIndex);
    if (other == nullptr || other->IsOff()) continue;
    const double w =
        TransformEntryValue(e, other->GetBlockValue(context, context.SourceState(e.SourceIndex), &target_, n, true));
    l = CombineModulationValue(e.Mode, l, w, FiniteModulationTerm(e.Amount.Processing()));
  }
  value = l;
  return true;
}

double ZParameterModulationImpl::ShapeOutput(double sum) {
  const ZTryLockGuard guard(state_.Lock);
  if (!guard.Held()) return sum;
  output_.TryCompile(state_.Output, false, false);
  return output_.Evaluate(sum);
}

void ZParameterModulationImpl::ShapeOutputBlock(float* out, int32_t n) {
  const ZTryLockGuard guard(state_.Lock);
  if (!guard.Held()) return;
  output_.TryCompile(state_.Output, false, false);
  output_.EvaluateArray(out, out, n);
}

double ZParameterModulationImpl::EvaluateIn(ZModulationContext& context, int32_t n) {
  const bool active = state_.Enabled && state_.RowCount > 0;
  const bool drift = IsDriftActive();
  if (!active && !drift) return 0.0;
  double result = 0.0;
  if (active) {
    double sum = 0.0;
    const int32_t rows = ClampedModulationCount(state_.RowCount, 0);
    for (int32_t s = 0; s < rows; ++s) {
      double l = 0.0;
      if (!SlotValue(context, s, n, l)) return 0.0;
      sum += l;
    }
    if (state_.OutputShapeEnabled) sum = ShapeOutput(sum);
    result = sum * FiniteModulationTerm(state_.Matrix->Depth.Processing());
  }
  if (drift) result += (context.NextUniform() - 0.5) * 2.0 * DriftAmount();
  return result;
}

double ZParameterModulationImpl::Evaluate(const ZProcessingContext* context, int32_t count) {
  if (context == nullptr || context->modulation == nullptr) return 0.0;
  const double r = EvaluateIn(*context->modulation, count);
  return std::isfinite(r) ? r : 0.0;
}

double ZParameterModulationImpl::ApplyToNormalized(double x, const ZProcessingContext* context, int32_t count) {
  double y = x + Evaluate(context, count);
  if (state_.Circular) return (y + 10.0) - std::floor(y + 10.0);
  y = y < 1.0 ? y : 1.0;
  return y > 0.0 ? y : 0.0;
}

void ZParameterModulationImpl::RenderSlot(ZModulationContext& context, int32_t slot, float* target, int32_t n) {
  auto& entries = state_.Matrix->Entries[slot];
  ZModulationEntry& first = entries[0];
  const int32_t index = first.SourceIndex;
  ZModulationSourceEntry* source = host_.Source(index);
  const float amount = static_cast<float>(FiniteModulationTerm(first.Amount.Processing()));
  const bool upAndDown = state_.Matrix->UpAndDown[static_cast<size_t>(slot)];
  void* state = context.SourceState(index);
  if (source->IsConstantOverBlock(context, state, n)) {
    double v = TransformEntryValue(first, source->GetBlockValue(context, state, &target_, n, true));
    if (upAndDown) v = 2.0 * v - 1.0;
    zvec::Set(static_cast<float>(v * amount), target, n);
  } else {
    const float* block = index < context.RecordCount() ? host_.RenderSource(context, &target_, index, n)
                                                        : kSilentModulationBlock;
    // Unshaped, the source is scaled on its way into the slot: one pass.
    const bool plain = !first.Invert && !EntryShapes(first);
    if (!plain) {
      TransformEntryBlock(first, target, block, n);
      block = target;
    }
    if (upAndDown)
      zkernel::ScaleAndOffset(target, block, n, 2.0f * amount, -amount);
    else if (std::fabs(amount - 1.0f) >= 1e-10f)
      zkernel::ScaleAndOffset(target, block, n, amount, 0.0f);
    else if (block != target)
      zvec::Copy(block, target, n);
  }

  alignas(32) float shaped[kModulationPiece];
  for (int32_t j = 1; j < EntriesUsed(slot); ++j) {
    ZModulationEntry& e = entries[j];
    if (e.SourceIndex < 0) break;  // ends the slot's secondary entries
    ZModulationSourceEntry* other = host_.Source(e.SourceIndex);
    if (other == nullptr || other->IsOff()) continue;
    const float a = static_cast<float>(FiniteModulationTerm(e.Amount.Processing()));
    void* otherState = context.SourceState(e.SourceIndex);
    if (other->IsConstantOverBlock(context, otherState, n)) {
      const double value = other->GetBlockValue(context, otherState, &target_, n, true);
      const auto w = static_cast<float>(TransformEntryValue(e, value));
      CombineModulationConstant(e.Mode, target, n, w, a);
      continue;
    }
    const float* block = e.SourceIndex < context.RecordCount()
                             ? host_.RenderSource(context, &target_, e.SourceIndex, n)
                             : kSilentModulationBlock;
    if (e.Invert || e.ShapeEnabled) {
      TransformEntryBlock(e, shaped, block, n);
      block = shaped;
    }
    CombineModulationArray(e.Mode, target, block, n, a);
  }
}

bool ZParameterModulationImpl::RenderSlots(ZModulationContext& context, float* out, int32_t n) {
  alignas(32) float slotBlock[kModulationPiece];
  const int32_t rows = ClampedModulationCount(state_.RowCount, 0);
  for (int32_t s = 0; s < rows; ++s) {
    const ZModulationEntry& first = state_.Matrix->Entries[s][0];
    if (first.SourceIndex < 0) {
      zvec::Zero(out, n);
      return false;
    }
    const ZModulationSourceEntry* source = host_.Source(first.SourceIndex);
    if (source == nullptr || source->IsOff()) {
      // A switched-off first source removes its slot; slot 0 leaves zeros.
      if (s == 0) zvec::Zero(out, n);
      continue;
    }
    RenderSlot(context, s, s == 0 ? out : slotBlock, n);
    if (s > 0) zkernel::AddScaled(out, slotBlock, n, 1.0f);
  }
  return true;
}

ZParameterModulationImpl::BlockPass ZParameterModulationImpl::BeginBlock(ZModulationContext& context) {
  BlockPass pass;
  pass.active = state_.Enabled && state_.RowCount > 0;
  pass.drift = IsDriftActive() ? context.NextDriftState() : nullptr;
  pass.cd = static_cast<float>(DriftAmount());
  pass.step = DriftStep();
  pass.depth = static_cast<float>(FiniteModulationTerm(state_.Matrix->Depth.Processing()));
  pass.piece = std::max(1, std::min(kModulationPiece, context.PieceCapacity()));
  return pass;
}

bool ZParameterModulationImpl::RenderPiece(ZModulationContext& context, const BlockPass& pass, float* out,
                                           int32_t offset, int32_t n) {
  context.BeginPiece(offset);
  if (!pass.active) {
    zvec::Zero(out, n);
  } else {
    if (!RenderSlots(context, out, n)) return false;
    if (state_.OutputShapeEnabled) ShapeOutputBlock(out, n);
    zkernel::ScaleAndOffset(out, out, n, pass.depth, 0.0f);
  }
  if (pass.drift != nullptr) AddSmoothedDrift(*pass.drift, context, out, n, pass.cd, pass.step);
  return true;
}

void ZParameterModulationImpl::RenderBlock(ZModulationContext& context, float* out, int32_t n) {
  if (n <= 0) return;
  const BlockPass pass = BeginBlock(context);
  for (int32_t offset = 0; offset < n; offset += pass.piece) {
    const int32_t len = std::min(pass.piece, n - offset);
    if (!RenderPiece(context, pass, out + offset, offset, len)) {
      // A slot without its first source stops the evaluation: zeros.
      zvec::Zero(out, n);
      break;
    }
  }
  context.BeginPiece(0);
}

void ZParameterModulationImpl::ApplyToBlock(const ZProcessingContext* context, float* values, int32_t count) {
  if (!state_.Enabled || count <= 0) return;
  if (state_.RowCount < 1 && !IsDriftActive()) return;
  if (context == nullptr || context->modulation == nullptr) return;
  ZModulationContext& voice = *context->modulation;
  const BlockPass pass = BeginBlock(voice);
  alignas(32) float signal[kModulationPiece];
  bool stopped = false;
  for (int32_t offset = 0; offset < count; offset += pass.piece) {
    const int32_t len = std::min(pass.piece, count - offset);
    float* v = values + offset;
    stopped = stopped || !RenderPiece(voice, pass, signal, offset, len);
    if (!stopped) zkernel::AddScaled(v, signal, len, 1.0f);
    KeepModulatedInRange(v, len, state_.Circular);
  }
  voice.BeginPiece(0);
}
