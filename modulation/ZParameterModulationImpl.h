// The modulation object of one value parameter: up to four slots of up to
// four sources from the plug-in's source table, each slot started by its
// first entry (which may be turned up-and-down: v becomes 2v - 1) and
// combined with the others by their operation, the slots summed, the sum
// shaped by the output curve and scaled by Depth, plus analog drift, a
// smoothed random walk that differs per voice. The parameter owns it.
//
//   Store            the stored form (ZModulationState): every field lives
//                    there once
//   the eighteen parameters (Depth, Analog drift, the amounts A1 .. D4)
//                    are named after the target as it is named when the
//                    object is made: "Gain mod  - Depth" and so on (two
//                    spaces before the hyphen); all hidden from the host,
//                    none stored by ID, owned by the target's owner
//   RegisterParameters(table, group)
//                    Depth, Analog drift, then A1 .. A4, B1 .. D4, each
//                    under the group
//   IsEnabled, SourceCount (the slots in use), IsDriftActive, IsBlockConstant
//                    what a module's block preparation reads to choose one
//                    value per block or per-sample values. Drift is active
//                    while the owner's drift switch is on, not suppressed,
//                    and Analog drift is not at or below 1e-8 (a NaN drift
//                    counts as active). Block constant: no drift, and every
//                    counted entry has a source that is flagged constant
//                    within blocks or switched off
//   Evaluate(context, n)
//                    the single value for the next n samples (white-noise
//                    drift: one new random number per call)
//   ApplyToNormalized(x, context, n)
//                    x + Evaluate, wrapped as (y + 10) - floor(y + 10) when
//                    circular, else clamped to [0, 1]
//   RenderBlock(context, out, n)
//                    the modulation signal of the next n samples, drift
//                    smoothed per sample
//   ApplyToBlock(context, values, n)
//                    adds RenderBlock to values, then wraps or clamps; a
//                    disabled object, or one without slots or drift,
//                    leaves them alone
//
// Without a modulation context (none in the processing context) nothing is
// added. A non-finite Depth, Analog drift or amount counts as 0, and a
// non-finite single value as 0, so the target never leaves its range or
// becomes NaN. A source index with no source object in the table counts as
// a switched-off source; one beyond the voice's records as inactive there.
//
// Audio thread (all but Store and the constructor): no lock is waited for,
// nothing is allocated, nothing is thrown. Entry shapes and the output
// curve are compiled and evaluated only under a lock taken by a single try;
// while an editor holds it, that curve is skipped for the block and its
// input used unshaped. Blocks are processed in pieces of at most 1024
// samples with stack scratch (three pieces, 12 KB). Cost per piece: one
// kernel pass per entry and operation, one render per per-sample source,
// one curve pass per shape, a per-sample spline for drift.
#pragma once

#include <array>
#include <cstdint>

#include "dsp/envelope/ZEnvelopeCurve.h"
#include "modulation/ZModulationState.h"
#include "params/ZParameterModulation.h"

class ZModulationContext;
class ZParameter;
class ZString;
struct ZDriftState;
class ZModulationSourceList;
class ZParameterHost;
class ZValueParameter;
struct ZPluginSharedState;

class ZParameterModulationImpl final : public ZParameterModulation {
 public:
  ZParameterModulationImpl(ZModulationSourceList& host, ZValueParameter& target, ZParameterHost* owner);
  ZParameterModulationImpl(const ZParameterModulationImpl&) = delete;
  ZParameterModulationImpl& operator=(const ZParameterModulationImpl&) = delete;
  ~ZParameterModulationImpl() override;

  void Store(const ZStoreContext& context) override;
  void ApplyToBlock(const ZProcessingContext* context, float* values, int32_t count) override;
  double Evaluate(const ZProcessingContext* context, int32_t count) override;
  double ApplyToNormalized(double x, const ZProcessingContext* context, int32_t count) override;
  bool IsEnabled() const override { return state_.Enabled; }
  int32_t SourceCount() const override { return state_.RowCount; }
  bool IsDriftActive() const override;
  bool IsBlockConstant() const override;
  void RegisterParameters(ZParameterHost& table, const ZString& group) override;

  void RenderBlock(ZModulationContext& context, float* out, int32_t n);

  ZModulationState& State() { return state_; }
  ZModulationMatrix& Parameters() { return *state_.Matrix; }
  ZValueParameter& Target() const { return target_; }

 private:
  void NameParameters(ZParameterHost* owner);
  // In registration order.
  std::array<ZParameter*, 18> OwnParameters();
  double EvaluateIn(ZModulationContext& context, int32_t n);
  // One slot's value for the single-value road; false: the whole result is 0.
  bool SlotValue(ZModulationContext& context, int32_t slot, int32_t n, double& value);
  // Renders one piece (n <= 1024) of every slot into out; false: stopped
  // with zeros (a slot without its first source).
  bool RenderSlots(ZModulationContext& context, float* out, int32_t n);
  // One slot whose first entry has a source that is on.
  void RenderSlot(ZModulationContext& context, int32_t slot, float* target, int32_t n);
  // What every piece of one block evaluation shares: one drift state.
  struct BlockPass {
    bool active = false;
    ZDriftState* drift = nullptr;
    float cd = 0.0f;
    double step = 0.0;
    float depth = 0.0f;
    int32_t piece = 1;
  };
  BlockPass BeginBlock(ZModulationContext& context);
  bool RenderPiece(ZModulationContext& context, const BlockPass& pass, float* out, int32_t offset, int32_t n);
  double ShapeOutput(double sum);
  void ShapeOutputBlock(float* out, int32_t n);
  const ZPluginSharedState* Shared() const;
  double DriftAmount() const;
  double DriftStep() const;
  int32_t EntriesUsed(int32_t slot) const;

  ZModulationSourceList& host_;
  ZValueParameter& target_;
  ZModulationState state_;
  // Compiled from the state's output curve on the audio thread.
  ZEnvelopeCurve output_;
};
