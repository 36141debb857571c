// What a display registers with a channel entry to hear of every new
// level-0 frame (the sonogram). OnSpectrum runs on the audio thread under
// the entry's lock, which is re-entrant, so the receiver may read the
// entry's methods; it must only queue its work: no allocation, no wait.
#pragma once

class ZAnalyzerChannel;

class ZSpectrumReceiver {
 public:
  virtual void OnSpectrum(ZAnalyzerChannel& channel) = 0;

 protected:
  ZSpectrumReceiver() = default;
  ~ZSpectrumReceiver() = default;
};
