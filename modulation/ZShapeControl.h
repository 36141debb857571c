// The bridge between a modulator's signal generator and the host: the four
// shape-choice parameters (Shape, Custom morph, Step sequencer,
// Smoothness), the optional block of the generator's inner settings
// (ZShapeParameters), the bindings that keep both in step with the
// generator, and their registration in named host groups.
//
//   Attach                 owner, generator and name; the five feature
//                          switches from the automation options; binds the
//                          shape choices; then UpdateShapeParameters
//   UpdateShapeParameters  the gate: the generator is Assignable, or the
//                          ACM flag. Open: makes and binds the block once,
//                          true. Closed: deletes a block (true) or does
//                          nothing (false). Under the plug-in's processing
//                          lock when a block may go: the audio thread must
//                          not reach its members meanwhile
//   RegisterParameters     the shape choices, then (with the block) its
//                          members in groups under the control's name
//   IsAnyParameterUsed     whether the plug-in uses any block member; when
//                          none is used, the generator stops being
//                          Assignable (the next update deletes the block)
//   OnEditNotified         Attach makes the control the generator's Owner:
//                          an editor's edit notification is committed and
//                          its render left to the audio side
//   On...Changed(k)        the generator's indexed changes: republish
//                          member k; an index outside the family is ignored
//   Bind...Parameter       the binding of one parameter to a generator
//                          number (value = edited copy, processing value =
//                          render copy); the block uses them too
//
// Everything here runs on the user-interface thread and allocates (the
// bindings' listeners); the bound parameters' processing side is theirs.
// Parameters carry no version code in this framework, so the control keeps
// none either.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "modulation/ZShapeParameters.h"
#include "params/ZShapeMorphParameter.h"
#include "params/ZShapeValueParameter.h"
#include "plugin/ZPluginDescription.h"

class ZAudioPlugin;
class ZParameterHost;
class ZShapeControl;

// One indexed generator event's listener: hands the payload's index to
// the control's receiver of that family.
class ZShapeIndexLink : public ZEventReceiver {
 public:
  using Receiver = void (ZShapeControl::*)(int32_t);
  ZShapeIndexLink(ZShapeControl& control, Receiver receiver) : control_(control), receiver_(receiver) {}
  void OnIndexed(ZSignalGeneratorPayload* payload);

 private:
  ZShapeControl& control_;
  Receiver receiver_;
};

// One binding's listeners: the generator's own change event of the number
// republishes the parameter; the parameter's change event is handed on to
// the generator's group event, deferred when it came deferred.
class ZShapeBindingLink : public ZEventReceiver {
 public:
  ZShapeBindingLink(ZParameterBase& parameter, ZSignalGenerator& generator, ZSignalGenerator::EventId target,
                    ZParameterHost* owner)
      : parameter_(parameter), generator_(generator), target_(target), owner_(owner) {}
  void OnSourceChanged(ZSignalGeneratorPayload*);
  void OnParameterChanged(ZParameterEventPayload* payload);

 private:
  ZParameterBase& parameter_;
  ZSignalGenerator& generator_;
  ZSignalGenerator::EventId target_;
  ZParameterHost* owner_;
};

class ZShapeControl {
 public:
  static constexpr int32_t kNoEvent = -1;
  // Feature bits.
  static constexpr uint8_t kFeatureSynthesis = 0x01;     // generator, post-processor, harmonics groups
  static constexpr uint8_t kFeatureShapeGroups = 0x02;   // custom shape and transformation groups
  static constexpr uint8_t kFeaturePointsVisible = 0x04; // point sets host-visible
  static constexpr uint8_t kFeaturePostVisible = 0x08;   // post-processing host-visible

  struct FeatureSwitches {
    bool StepSequencer = false;
    bool CustomShape = true;
    bool ShapeTransformations = false;
    bool ShapeHarmonics = false;
    bool Harmonics = false;
  };

  ZShapeControl();
  virtual ~ZShapeControl();
  ZShapeControl(const ZShapeControl&) = delete;
  ZShapeControl& operator=(const ZShapeControl&) = delete;

  // The plug-in keeps no description, so its automation options come in
  // with the call.
  void Attach(ZParameterHost* owner, ZSignalGenerator* generator, const ZString& name,
              const ZAutomationOptions& options);
  bool UpdateShapeParameters();
  virtual void RegisterParameters(ZParameterHost& plugin);
  bool IsAnyParameterUsed(const ZAudioPlugin& plugin);

  void OnStepValueChanged(int32_t k);
  void OnStepShapeChanged(int32_t k);
  void OnShapeHarmonicLevelChanged(int32_t k);
  void OnShapeHarmonicPhaseChanged(int32_t k);
  void OnHarmonicLevelChanged(int32_t k);
  void OnHarmonicPhaseChanged(int32_t k);
  // An editor's edit handed over (the generator's edit notification): the
  // edit committed and the render requested from the audio side.
  void OnEditNotified(int32_t unused);

  // source: the number's own change event, or kNoEvent.
  void BindContinuousVariantParameter(ZGeneratorShapeMorphParameter& p, const char* name, double* value,
                                      double* processing, int32_t source, ZSignalGenerator::EventId target,
                                      bool hostVisible);
  void BindContinuousParameter(ZShapeValueParameter& p, const char* name, double* value, double* processing,
                               int32_t source, ZSignalGenerator::EventId target, bool hostVisible);
  void BindRangedParameter(ZShapeValueParameter& p, const char* name, double* value, double* processing,
                           int32_t source, ZSignalGenerator::EventId target, bool hostVisible, double bound1,
                           double bound2);
  void BindSwitchParameter(ZShapeInvertParameter& p, const char* name, uint8_t* value, bool def, int32_t source,
                           ZSignalGenerator::EventId target, bool hostVisible);
  void BindFloatParameter(ZHarmonicTableParameter& p, const char* name, float* value, float* processing,
                          int32_t source, ZSignalGenerator::EventId target, bool hostVisible);

  ZSignalGenerator* Generator() const { return generator_; }
  ZShapeParameters* Block() const { return block_.get(); }
  const ZString& Name() const { return name_; }
  // The group the registration puts the choices under.
  void SetName(const ZString& name) { name_ = name; }

  FeatureSwitches Features;
  bool ShapeChoiceHostVisible = false;
  bool BlockHostVisible = false;
  uint8_t FeatureBits = 0x0F;
  ZGeneratorShapeMorphParameter Shape;
  ZShapeValueParameter CustomMorph;
  ZShapeValueParameter StepSequencer;
  ZShapeValueParameter Smoothness;

 private:
  // Steps 1 and 3 to 7 of every binding; the caller set the range first.
  void FinishBinding(ZParameterBase& p, ZGeneratorBinding& binding, int32_t source,
                     ZSignalGenerator::EventId target, bool hostVisible);
  void FillBlock(ZShapeParameters& block);
  void Republish(ZParameterBase& p);

  ZParameterHost* owner_ = nullptr;
  ZSignalGenerator* generator_ = nullptr;
  ZString name_;
  std::unique_ptr<ZShapeParameters> block_;
  // Links of the shape choices, then of the block's members (dropped with
  // the block).
  std::vector<std::unique_ptr<ZShapeBindingLink>> choiceLinks_;
  // The indexed events' listeners, made by Attach.
  std::vector<std::unique_ptr<ZShapeIndexLink>> indexLinks_;
  std::vector<std::unique_ptr<ZShapeBindingLink>> blockLinks_;
  std::vector<std::unique_ptr<ZShapeBindingLink>>* links_ = &choiceLinks_;
};
