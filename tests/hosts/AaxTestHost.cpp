/*
 * Plays the host's part for the tests: queries are answered from public fields that a test sets
 * beforehand, and calls from the effect are appended to public lists that it reads afterwards.
 * Nearly every call succeeds; the fail switches make the stem and sample location queries return
 * an error before they write. Set-value requests can also call back into the effect, which is the
 * one path where control returns to it from here.
 */
#include "AaxTestHost.h"

#include <cstdio>

namespace aaxtest {

Result TestController::GetSampleRate(float* rate) const {
  *rate = sampleRate;
  return kResultOk;
}

Result TestController::GetInputStemFormat(StemFormat* format) const {
  if (failStems) return kErrorNoObject;
  *format = input;
  return kResultOk;
}

Result TestController::GetOutputStemFormat(StemFormat* format) const {
  if (failStems) return kErrorNoObject;
  *format = output;
  return kResultOk;
}

Result TestController::SetSignalLatency(int32_t samples) {
  latencies.push_back(samples);
  return kResultOk;
}

Result TestController::PostPacket(int32_t field, const void* payload, uint32_t size) {
  const auto* bytes = static_cast<const uint8_t*>(payload);
  // Copies the payload, so a test can inspect it after the sender's buffer is gone.
  packets.push_back(PostedPacket{field, std::vector<uint8_t>(bytes, bytes + size)});
  return kResultOk;
}

Result TestController::PostTouchRequest(const char* id) {
  // The thread is not passed here; the record's default initialiser takes the calling thread.
  requests.push_back(AutomationRequest{"touch", id, 0.0});
  return kResultOk;
}

Result TestController::PostSetValueRequest(const char* id, double normalized) {
  // Recorded before the echo, so any request that the echo causes would come after this one in the
  // list.
  requests.push_back(AutomationRequest{"set", id, normalized});
  // Runs on the caller's thread and before this call returns, so the sender is still inside its
  // own send when the echo arrives.
  if (echoTo) echoTo->UpdateParameterNormalizedValue(id, normalized);
  return kResultOk;
}

Result TestController::PostReleaseRequest(const char* id) {
  requests.push_back(AutomationRequest{"release", id, 0.0});
  return kResultOk;
}

Result TestTransport::GetTempo(double* bpm) const {
  *bpm = tempo;
  return kResultOk;
}

Result TestTransport::GetMeter(int32_t* n, int32_t* d) const {
  *n = numerator;
  *d = denominator;
  return kResultOk;
}

Result TestTransport::IsPlaying(bool* p) const {
  *p = playing;
  return kResultOk;
}

Result TestTransport::GetTickPosition(int64_t* t) const {
  *t = ticks;
  return kResultOk;
}

Result TestTransport::GetLoopPosition(bool* l, int64_t* s, int64_t* e) const {
  *l = looping;
  *s = loopStart;
  *e = loopEnd;
  return kResultOk;
}

Result TestTransport::GetSampleLocation(int64_t* s) const {
  if (failSampleLocation) return kErrorNoObject;
  *s = sample;
  return kResultOk;
}

Result TestViewContainer::GetModifiers(uint32_t* m) const {
  *m = modifiers;
  return kResultOk;
}

Result TestViewContainer::SetViewSize(const ViewSize& size) {
  sizes.push_back(size);
  // Pushed together with the size, so the same index in both lists belongs to one request.
  sizeThreads.push_back(std::this_thread::get_id());
  return kResultOk;
}

static std::string Click(const char* what, const char* id, uint32_t flags) {
  char buffer[96];
  // snprintf cuts a long identifier to fit and still ends the text with a null, so the result has
  // at most 95 characters.
  std::snprintf(buffer, sizeof buffer, "%s %s %u", what, id, flags);
  return buffer;
}

Result TestViewContainer::HandleParameterMouseDown(const char* id, uint32_t flags) {
  clicks.push_back(Click("down", id, flags));
  return kResultOk;
}

Result TestViewContainer::HandleParameterMouseUp(const char* id, uint32_t flags) {
  clicks.push_back(Click("up", id, flags));
  return kResultOk;
}

const MidiStream* TestMidiInput::GetNodeBuffer() const {
  // Rebuilt at each call, since adding packets can move the vector's storage. The returned stream
  // is valid only until packets changes.
  stream_.count = static_cast<uint32_t>(packets.size());
  stream_.packets = packets.data();
  return &stream_;
}

}  // namespace aaxtest
