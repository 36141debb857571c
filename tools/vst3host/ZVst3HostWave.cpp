/*
 * Reads and writes RIFF WAVE files as byte vectors and synthesises a short test piece, all through
 * ZWaveData. Reading loads the whole file, walks its chunks to find the format and the sample
 * bytes, checks the format, and only then decodes frame by frame into two float channels. Writing
 * builds the complete file image in memory with the little-endian Put helpers and stores it in one
 * call. The demo piece is computed sample by sample from time, with the noise generator and the
 * pad filter as its only running state.
 */
#include "tools/vst3host/ZVst3HostWave.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zvst3host {

namespace {

constexpr uint16_t kFormatPCM = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
// would be shifted into the sign bit.
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Copies exactly four characters without a terminator, so tag must hold at least four.
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// One sample of the stored format as a float in -1..1.
float DecodeSample(const uint8_t* p, uint16_t format, uint16_t bits) {
  // Expects a pair that Supported has accepted: any float width but 32 is read as 64 bits, and any
  // integer width but 8, 16 or 24 as 32 bits.
  if (format == kFormatFloat) {
    if (bits == 32) {
      float f;
      std::memcpy(&f, p, 4);
      return f;
    }
    double d;
    std::memcpy(&d, p, 8);
    return static_cast<float>(d);
  }
  switch (bits) {
    case 8:
      // 8-bit PCM is unsigned with silence at 128: 0 gives -1, 128 gives 0 and 255 gives about
      // 0.992.
      return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
    case 16:
      return static_cast<float>(static_cast<int16_t>(Le16(p))) / 32768.0f;
    case 24: {
      // The three bytes go into the top of the word so that the shift back down extends the sign:
      // 00 00 80 becomes 0x80000000, then -8388608, which scales to -1.
      const int32_t v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                             static_cast<uint32_t>(p[2]) << 24) >> 8;
      return static_cast<float>(v) / 8388608.0f;
    }
    default:
      return static_cast<float>(static_cast<double>(static_cast<int32_t>(Le32(p))) / 2147483648.0);
  }
}

bool Supported(uint16_t format, uint16_t bits) {
  if (format == kFormatPCM) return bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (format == kFormatFloat) return bits == 32 || bits == 64;
  return false;
}

// A small deterministic noise source, the same on every run.
struct Noise {
  uint32_t state = 0x12345678u;
  float Next() {
    // The unsigned product wraps modulo 2^32, which the generator relies on; reading the state as
    // signed spreads the result over -1 to 1.
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f;
  }
};

}  // namespace

// wave is assigned only after the last check, so a failed read leaves its earlier contents alone.
bool ReadWave(const std::string& path, ZWaveData& wave, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot open \"" + path + "\"";
    return false;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    error = "\"" + path + "\" is no RIFF WAVE file";
    return false;
  }
  uint16_t format = 0, channels = 0, bits = 0, align = 0;
  uint32_t rate = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + at;
    const size_t size = Le32(chunk + 4);
    const size_t body = at + 8;
    // The loop condition guarantees a full chunk header, so this subtraction cannot go below zero.
    const size_t available = std::min(size, bytes.size() - body);
    if (std::memcmp(chunk, "fmt ", 4) == 0 && available >= 16) {
      const uint8_t* f = bytes.data() + body;
      format = Le16(f);
      channels = Le16(f + 2);
      rate = Le32(f + 4);
      align = Le16(f + 12);
      bits = Le16(f + 14);
      // In the extensible form the real format code opens the sub-format field at offset 24. A
      // chunk too short for it keeps the extensible code, which Supported refuses.
      if (format == kFormatExtensible && available >= 26) format = Le16(f + 24);
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      data = bytes.data() + body;
      dataSize = available;  // a truncated file gives what it holds
    }
    // Chunks are padded to an even length: a body at 20 with size 5 puts the next header at 26.
    at = body + size + (size & 1);
    if (at < body) break;  // a size that wraps ends the walk
  }
  if (format == 0 || data == nullptr) {
    error = "\"" + path + "\" lacks its format or data chunk";
    return false;
  }
  // Matching align to the packed frame size, 6 bytes for 24-bit stereo, also rules out zero before
  // the division below.
  if (!Supported(format, bits) || channels == 0 || rate == 0 || rate > 768000 ||
      align != channels * (bits / 8)) {
    error = "\"" + path + "\" has an unsupported sample format";
    return false;
  }
  // An incomplete last frame is dropped: 10 bytes at 4 a frame give 2 frames.
  const size_t frames = dataSize / align;
  wave.rate = rate;
  wave.channels.assign(2, std::vector<float>(frames));
  for (size_t i = 0; i < frames; ++i) {
    const uint8_t* frame = data + i * align;
    wave.channels[0][i] = DecodeSample(frame, format, bits);
    wave.channels[1][i] = channels > 1 ? DecodeSample(frame + bits / 8, format, bits) : wave.channels[0][i];
  }
  return true;
}

bool WriteFloatWave(const std::string& path, const ZWaveData& wave, std::string& error) {
  const auto channels = static_cast<uint16_t>(wave.channels.size());
  const size_t frames = wave.Frames();
  // Computed in 64 bits so the limit is tested before narrowing; the limit leaves room for the 50
  // header bytes that the RIFF size adds.
  const uint64_t dataSize = static_cast<uint64_t>(frames) * channels * 4;
  if (channels == 0 || dataSize > 0xFFFFFF00u) {
    error = "nothing to write, or too long for a WAVE file";
    return false;
  }
  std::vector<uint8_t> out;
  // 58 is the whole header: 12 for RIFF, 26 for the format chunk, 12 for fact and 8 for the data
  // header. The RIFF size leaves out its own first 8 bytes, hence 50.
  out.reserve(static_cast<size_t>(dataSize) + 58);
  PutTag(out, "RIFF");
  Put32(out, static_cast<uint32_t>(50 + dataSize));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 18);
  Put16(out, kFormatFloat);
  Put16(out, channels);
  Put32(out, static_cast<uint32_t>(std::lround(wave.rate)));
  Put32(out, static_cast<uint32_t>(std::lround(wave.rate)) * channels * 4u);
  Put16(out, static_cast<uint16_t>(channels * 4));
  Put16(out, 32);
  Put16(out, 0);
  PutTag(out, "fact");
  Put32(out, 4);
  Put32(out, static_cast<uint32_t>(frames));
  PutTag(out, "data");
  Put32(out, static_cast<uint32_t>(dataSize));
  // The frame count comes from the first channel, so the others must be at least as long.
  for (size_t i = 0; i < frames; ++i)
    for (const std::vector<float>& channel : wave.channels) {
      uint32_t word;
      std::memcpy(&word, &channel[i], 4);
      Put32(out, word);
    }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

// 120 beats a minute, four-beat bars: A, F, C, G. Kick on beats 1 and 3,
// snare on 2 and 4, hi-hat on every eighth; the bass plays the bar's root
// in eighths, the pad its triad from detuned saws, slightly apart left and
// right so the piece has a stereo image to widen.
ZWaveData MakeDemoPiece(double rate) {
  constexpr double kSeconds = 10.0;
  constexpr double kBeat = 0.5;
  const double roots[4] = {55.0, 43.6535, 65.4064, 48.9994};
  const auto frames = static_cast<size_t>(kSeconds * rate);
  ZWaveData wave;
  wave.rate = rate;
  wave.channels.assign(2, std::vector<float>(frames, 0.0f));
  Noise noise;
  double padState[2] = {0.0, 0.0};
  // Coefficient of a one-pole low-pass at 1200 Hz, about 0.145 at 48 kHz.
  const double padCoefficient = 1.0 - std::exp(-2.0 * M_PI * 1200.0 / rate);
  for (size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    const auto beat = static_cast<int>(t / kBeat);
    const double inBeat = t - beat * kBeat;
    const double inEighth = std::fmod(t, kBeat / 2.0);
    // The root changes every four beats; ten seconds hold five bars, so beat 17 is back at the
    // first root.
    const double root = roots[(beat / 4) % 4];
    double mono = 0.0;
    if (beat % 2 == 0) {  // kick: a falling sine
      const double f = 50.0 + 100.0 * std::exp(-inBeat * 30.0);
      mono += 0.9 * std::sin(2.0 * M_PI * f * inBeat) * std::exp(-inBeat * 8.0);
    } else {  // snare: noise and a body tone
      mono += (0.35 * noise.Next() + 0.25 * std::sin(2.0 * M_PI * 190.0 * inBeat)) * std::exp(-inBeat * 18.0);
    }
    // Snare beats draw from the noise source twice a sample and kick beats once, so adding,
    // removing or reordering a draw changes all later noise.
    const double hat = 0.08 * noise.Next() * std::exp(-inEighth * 60.0);
    const double bassPhase = root * 2.0 * t;
    // The level falls from full to half over the first 0.125 s of each 0.25 s eighth, then holds.
    mono += 0.35 * std::sin(2.0 * M_PI * bassPhase) * (1.0 - 0.5 * std::min(inEighth * 8.0, 1.0));
    // Equal-tempered root, major third and fifth: 4 and 7 semitones up.
    const double ratios[3] = {1.0, 1.25992, 1.49831};
    for (int c = 0; c < 2; ++c) {
      double saw = 0.0;
      for (double ratio : ratios) {
        const double f = root * 4.0 * ratio * (c == 0 ? 0.997 : 1.003);
        // Phase minus its nearest whole number, doubled, gives a saw from -1 to 1: a phase of 2.75
        // gives -0.5.
        saw += 2.0 * (f * t - std::floor(f * t + 0.5));
      }
      padState[c] += padCoefficient * (saw - padState[c]);
      const double pan = c == 0 ? 0.8 : 1.2;  // hi-hat a little right
      wave.channels[c][i] = static_cast<float>(0.45 * (mono + 0.07 * padState[c] + hat * pan));
    }
  }
  return wave;
}

}  // namespace zvst3host
