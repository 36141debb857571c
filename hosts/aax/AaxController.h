// The host's controller and transport, and the plug-in side's handles on
// them.
//
// IController (host): sample rate; input and output stem formats; set the
// signal latency in samples; post a packet for a context field; the
// automation requests touch, set value and release of a parameter (the
// host answers a set-value request by calling the effect's
// UpdateParameterNormalizedValue with the value it settled on).
//
// ITransport (host): tempo; meter; playing; tick position (kTicksPerQuarter
// a quarter note); loop flag with start and end ticks; sample location.
//
// HostController, HostTransport (plug-in side): forward every call to the
// host object they were bound to; unbound, each call answers
// kErrorNoObject and leaves its out-values as they were.
#pragma once

#include <cstdint>

#include "hosts/aax/AaxTypes.h"

namespace aax {

class IController {
 public:
  virtual ~IController() = default;
  virtual Result GetSampleRate(float* rate) const = 0;
  virtual Result GetInputStemFormat(StemFormat* format) const = 0;
  virtual Result GetOutputStemFormat(StemFormat* format) const = 0;
  virtual Result SetSignalLatency(int32_t samples) = 0;
  virtual Result PostPacket(int32_t field, const void* payload, uint32_t size) = 0;
  virtual Result PostTouchRequest(const char* parameterId) = 0;
  virtual Result PostSetValueRequest(const char* parameterId, double normalized) = 0;
  virtual Result PostReleaseRequest(const char* parameterId) = 0;
};

class ITransport {
 public:
  virtual ~ITransport() = default;
  virtual Result GetTempo(double* bpm) const = 0;
  virtual Result GetMeter(int32_t* numerator, int32_t* denominator) const = 0;
  virtual Result IsPlaying(bool* playing) const = 0;
  virtual Result GetTickPosition(int64_t* ticks) const = 0;
  virtual Result GetLoopPosition(bool* looping, int64_t* startTicks, int64_t* endTicks) const = 0;
  virtual Result GetSampleLocation(int64_t* sample) const = 0;
};

class HostController {
 public:
  void Bind(IController* host) { host_ = host; }
  IController* Host() const { return host_; }

  Result GetSampleRate(float* rate) const { return host_ ? host_->GetSampleRate(rate) : kErrorNoObject; }
  Result GetInputStemFormat(StemFormat* format) const {
    return host_ ? host_->GetInputStemFormat(format) : kErrorNoObject;
  }
  Result GetOutputStemFormat(StemFormat* format) const {
    return host_ ? host_->GetOutputStemFormat(format) : kErrorNoObject;
  }
  Result SetSignalLatency(int32_t samples) { return host_ ? host_->SetSignalLatency(samples) : kErrorNoObject; }
  Result PostPacket(int32_t field, const void* payload, uint32_t size) {
    return host_ ? host_->PostPacket(field, payload, size) : kErrorNoObject;
  }
  Result PostTouchRequest(const char* id) { return host_ ? host_->PostTouchRequest(id) : kErrorNoObject; }
  Result PostSetValueRequest(const char* id, double normalized) {
    return host_ ? host_->PostSetValueRequest(id, normalized) : kErrorNoObject;
  }
  Result PostReleaseRequest(const char* id) { return host_ ? host_->PostReleaseRequest(id) : kErrorNoObject; }

 private:
  IController* host_ = nullptr;
};

class HostTransport {
 public:
  void Bind(ITransport* host) { host_ = host; }
  ITransport* Host() const { return host_; }

  Result GetTempo(double* bpm) const { return host_ ? host_->GetTempo(bpm) : kErrorNoObject; }
  Result GetMeter(int32_t* numerator, int32_t* denominator) const {
    return host_ ? host_->GetMeter(numerator, denominator) : kErrorNoObject;
  }
  Result IsPlaying(bool* playing) const { return host_ ? host_->IsPlaying(playing) : kErrorNoObject; }
  Result GetTickPosition(int64_t* ticks) const { return host_ ? host_->GetTickPosition(ticks) : kErrorNoObject; }
  Result GetLoopPosition(bool* looping, int64_t* startTicks, int64_t* endTicks) const {
    return host_ ? host_->GetLoopPosition(looping, startTicks, endTicks) : kErrorNoObject;
  }
  Result GetSampleLocation(int64_t* sample) const { return host_ ? host_->GetSampleLocation(sample) : kErrorNoObject; }

 private:
  ITransport* host_ = nullptr;
};

}  // namespace aax
