// How a modulator's value reaches its link targets: each enabled link
// shapes, inverts and places it by its link mode, then sets its row.
#include <algorithm>

#include "core/ZLock.h"
#include "modulation/ZLFO.h"
#include "params/ZParameterBase.h"
#include "params/multi/ZParameterLink.h"
#include "plugin/ZAudioPlugin.h"

namespace {

constexpr int32_t kLinkValues = 64;

// The link mode's place of the bipolar u, at most 1.
double ModulatorLinkTarget(const ZParameterLink& source, double u) {
  const double V = source.Value.Value().Value();
  const double Rg = source.Range.Value().Value();
  const double X = source.MaxValue.Value().Value();
  const double w = (u + 1.0) * 0.5;
  double t;
  switch (source.LinkMode) {
    case 0: t = V + u * std::min({Rg / 2.0, V, 1.0 - V}); break;
    case 1: t = std::max(Rg / 2.0, std::min(V, 1.0 - Rg / 2.0)) + u * Rg / 2.0; break;
    case 2: t = V + w * std::min(Rg, 1.0 - V); break;
    case 3: t = V - w * std::min(Rg, V); break;
    case 4: t = V + w * (X - V); break;
    default: t = V; break;
  }
  return std::min(t, 1.0);
}

}  // namespace

// Cost: per enabled link a shape lookup (cached segment) and the target's
// set. The group lock is only tried: every other holder takes the
// plug-in's settings lock first, which the block holds, so the try
// succeeds; should it not, the targets keep their values this sub-block.
void ZLFO::DriveLinks(double h, const double* values, int32_t valueCount) {
  if (Hold) return;
  ZTryLockGuard lock(GroupLock());
  if (!lock.Held()) return;
  ZAudioPlugin& owner = Plugin();
  const ZParameterLinkList& links = Links();
  if (links.empty()) return;
  const ZParameterLink& first = *links.front();
  for (size_t i = 0; i < links.size(); ++i) {
    ZParameterLink& link = *links[i];
    if (!link.ParameterEnabled) continue;
    double u = valueCount > 0 ? values[i % kLinkValues] : h;
    if (link.ShapeEnabled) u = 2.0 * link.CompiledShape.Evaluate((u + 1.0) * 0.5) - 1.0;
    if (link.Invert) u = -u;
    const double t = ModulatorLinkTarget(i > 0 && link.UseFirstRange ? first : link, u);
    if (!owner.IsTableIndex(link.TargetIndex)) continue;
    ZParameterBase* target = link.Target();
    if (target == nullptr) continue;
    const double value = std::isfinite(t) ? std::max(t, 0.0) : 0.0;
    if (target->SetNormalized(value)) target->SetProcessingNormalized(value);
  }
}
