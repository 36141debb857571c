// The point parameters of one of a signal generator's envelopes (custom
// shape, shape transformation, amplitude transformation): a processing
// edit also asks the generator for a new rendering, with or without point
// parameters. Audio thread: the point set's cost and the render request.
#pragma once

#include "modulation/ZEnvelopePointParameters.h"
#include "params/ZGeneratorBinding.h"

class ZShapeEnvelopePointParameters : public ZEnvelopePointParameters, public ZGeneratorBinding {
 public:
  void SetProcessingNormalized(int32_t index, double n) override {
    ZEnvelopePointParameters::SetProcessingNormalized(index, n);
    RequestRender();
  }
};
