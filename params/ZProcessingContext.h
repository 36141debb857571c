// The processing context that a plug-in hands through its voice processing
// to the parameters it renders: for now only the voice's modulation working
// state (render records, drift states, random state), which the modulation
// objects of its parameters evaluate in. Null there, or a null context,
// means the voice has none, and modulation then adds nothing.
//
// The context is passed as a pointer to const because the processing only
// hands it on; the modulation state it points to is the voice's own and is
// changed by the evaluation on the voice's (audio) thread.
#pragma once

class ZModulationContext;

struct ZProcessingContext {
  ZModulationContext* modulation = nullptr;
};
