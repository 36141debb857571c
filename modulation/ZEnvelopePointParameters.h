// The host parameters of an envelope's points: four per point (X, Y,
// curvature, smoothness) for the first PointCapacity points, as proxies
// (ZIndexedParameter) that forward here with their index. The values stay
// in the envelope; slot i serves point i / 4, component i % 4.
//
//   normalized v onto a point (skipped by the point's flags):
//     X          MinX + (MaxX - MinX) v, kept 1e-10 inside its neighbours
//                (not with FixedX or Locked)
//     Y          MinY + (MaxY - MinY) v (not with FixedY or Locked)
//     curvature  2v - 1 (not with Locked)
//     smoothness both smoothing values = v (not with Locked)
//
//   Attach                  owner, envelope and group name; listens to the
//                           envelope's point changes; makes the objects
//   UpdateParameterObjects  gate (the envelope is Assignable, or the ACM
//                           flag): open makes PointCapacity * 4 objects
//                           once (the first VisiblePoints * 4 host-visible
//                           when HostVisible), closed deletes them; true
//                           when objects exist or were just deleted. User-
//                           interface thread, under the plug-in's
//                           processing lock: the audio thread must not
//                           reach the objects while they go
//   RegisterParameters      marks the envelope as published and registers
//                           every object under the group name
//   IsAnyParameterUsed      false for an envelope that is not Assignable,
//                           else whether the plug-in uses any object
//   SetNormalized, GetNormalized, GetValueText
//                           the envelope's points under its lock (waiting);
//                           user-interface thread
//   SetProcessingNormalized the processing copy (the first 32 points) and
//                           the change counter. Audio thread: the envelope
//                           lock is only tried; while an edit holds it the
//                           value is dropped (the edit republishes the
//                           points anyway). No allocation
//   GetProcessingNormalized the processing copy, no lock
//   texts                   "Point 3 X" ...; FormatPercent of the value
//                           (curvature -1..1); typed percent
//
// An index outside the objects (negative ones included) gives 0, false or
// an empty text and changes nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZString.h"
#include "dsp/envelope/ZEnvelope.h"
#include "modulation/ZIndexedParameter.h"

class ZAudioPlugin;
class ZParameterHost;

class ZEnvelopePointParameters : public ZEventReceiver, public ZIndexedParameterOwner {
 public:
  enum Component : int32_t { kX = 0, kY = 1, kCurvature = 2, kSmoothness = 3 };
  static constexpr int32_t kComponents = 4;

  ZEnvelopePointParameters() = default;
  ~ZEnvelopePointParameters() override;
  ZEnvelopePointParameters(const ZEnvelopePointParameters&) = delete;
  ZEnvelopePointParameters& operator=(const ZEnvelopePointParameters&) = delete;

  void Attach(ZParameterHost* owner, ZEnvelope* envelope, const ZString& name);
  bool UpdateParameterObjects();
  virtual void RegisterParameters(ZParameterHost& plugin);
  bool IsAnyParameterUsed(const ZAudioPlugin& plugin) const;

  int32_t GetKind(int32_t) const override { return 1; }
  void SetProcessingNormalized(int32_t index, double n) override;
  bool SetNormalized(int32_t index, double n) override;
  double GetProcessingNormalized(int32_t index) const override;
  double GetNormalized(int32_t index) const override;
  void CommitProcessing(int32_t index) override;
  ZString GetParameterName(int32_t index) const override;
  ZString GetValueText(int32_t index) const override;
  ZString FormatNormalized(int32_t index, double n) const override;
  double ParseText(int32_t index, const ZString& text) const override;

  // The envelope's point-change listener.
  void OnEnvelopeChanged(ZEnvelopeChangedPayload* payload);

  int32_t ObjectCount() const { return static_cast<int32_t>(objects_.size()); }
  ZIndexedParameter* Object(int32_t i) const;
  ZEnvelope* Envelope() const { return envelope_; }
  // The group name the objects register under from the next registration.
  void SetName(const ZString& name) { name_ = name; }

  // Set before Attach.
  bool HostVisible = false;
  int32_t PointCapacity = ZEnvelope::kParameterPointCount;
  int32_t VisiblePoints = 5;

 private:
  bool ValidSlot(int32_t index) const { return index >= 0 && index < ObjectCount(); }
  // The processing copy refreshed from the points and the counter stepped.
  void RefreshProcessingCopy();

  ZParameterHost* owner_ = nullptr;
  ZEnvelope* envelope_ = nullptr;
  ZString name_;
  std::vector<std::unique_ptr<ZIndexedParameter>> objects_;
};
