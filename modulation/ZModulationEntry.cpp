#include "modulation/ZModulationEntry.h"

ZModulationEntry::~ZModulationEntry() {
  // The compiled curve refers to the envelope: it goes first.
  Compiled.reset();
  Transformation.reset();
}

void ZModulationEntry::ProvideTransformation() {
  if (Transformation && Compiled) return;
  const ZLockRefGuard guard(Lock, true, 1);
  // The compiled form is made here, with the curve, so that the audio
  // thread only ever compiles into it.
  if (!Compiled) Compiled = std::make_unique<ZEnvelopeCurve>();
  if (Transformation) return;
  auto envelope = std::make_unique<ZEnvelope>();
  envelope->Lock = &Lock;
  envelope->MinY = -1.0;
  envelope->MaxY = 1.0;
  envelope->ResetToLine(0.0, 1.0);
  Transformation = std::move(envelope);
}

void ZModulationEntry::Reset() {
  SourceIndex = -1;
  Invert = false;
  Mode = kMul;
  ZNumericValue& v = Amount.Value();
  double one = 1.0;
  if (one > v.Max()) one = v.Max();
  if (one < v.Min()) one = v.Min();
  v.StoreRaw(one);
  v.SetChanged();
  if (Amount.Processing() != one) Amount.CommitValue();
  ShapeEnabled = false;
  Compiled.reset();
  Transformation.reset();
}
