// What the plug-in object needs of the sub-objects it creates from its
// configured counts: macro controls, modulators, MIDI and note controllers,
// the arpeggiator and the parameter lock.
//
//   ZPluginSubObject         owned by the plug-in, deleted through it
//     MIDIPart               its MIDI processor part, when it receives the
//                            plug-in's MIDI (modulators), else null
//     ParameterProvider      the provider that registers its parameters
//                            (modulators join the plug-in's first provider
//                            list), else null
//     Reset                  its running state back to the start
//   ZPluginSubObjectFactory  makes them; variant is 90000 for modulators at
//                            or above the plug-in's variant index, else 0
//
// User-interface thread, while the plug-in is initialised.
#pragma once

#include <cstdint>

class ZAudioPlugin;
class ZMIDIProcessorBase;
class ZParameterProvider;

class ZPluginSubObject {
 public:
  virtual ~ZPluginSubObject() = default;
  virtual ZMIDIProcessorBase* MIDIPart() { return nullptr; }
  virtual ZParameterProvider* ParameterProvider() { return nullptr; }
  virtual void Reset() {}
};

class ZPluginSubObjectFactory {
 public:
  enum Kind : int32_t {
    kMultiParameter,
    kModulator,
    kMIDIController,
    kNoteController,
    kArpeggiator,
    kParameterLock,
  };
  virtual ZPluginSubObject* Create(Kind kind, ZAudioPlugin& plugin, int32_t index, int32_t variant) = 0;

 protected:
  ZPluginSubObjectFactory() = default;
  ~ZPluginSubObjectFactory() = default;
};
