// The audio files of the test host's render mode: RIFF WAVE read and
// written, and the demo piece it renders when it is given no file.
//
//   ReadWave        PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or
//                   64 bits (also in the extensible format), any channel
//                   count; one channel becomes two equal ones, channels
//                   beyond two are dropped. A damaged or unsupported file
//                   gives false and a reason, never a partial read
//   WriteFloatWave  32-bit IEEE float, the channels interleaved
//   MakeDemoPiece   10 s of stereo: drum hits (kick, snare, hi-hat), a bass
//                   line and a pad, peaking near -4 dBFS; the same samples
//                   on every call
#pragma once

#include <string>
#include <vector>

namespace zvst3host {

struct ZWaveData {
  double rate = 48000.0;
  std::vector<std::vector<float>> channels;

  size_t Frames() const { return channels.empty() ? 0 : channels[0].size(); }
};

bool ReadWave(const std::string& path, ZWaveData& wave, std::string& error);
bool WriteFloatWave(const std::string& path, const ZWaveData& wave, std::string& error);
ZWaveData MakeDemoPiece(double rate);

}  // namespace zvst3host
