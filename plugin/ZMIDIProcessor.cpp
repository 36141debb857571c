#include "plugin/ZMIDIProcessor.h"

#include <cmath>
#include <cstdint>

#include "core/ZException.h"
#include "core/ZLock.h"
#include "plugin/ZMIDINote.h"

namespace {

// The start of the bar a whole beat lies in: the beat less its remainder
// by the numerator (positive). A remainder is exact, so where a 64-bit
// integer holds the beat (every position a host gives) the integer one is
// the library's to the bit, a zero carrying the beat's sign as fmod's does;
// about 10 instructions where fmod takes about 80, once a host block for a
// host that leaves the bar out.
double BarStartOf(double beat, int32_t numerator) {
  if (std::fabs(beat) < 0x1p62) {
    const int64_t r = static_cast<int64_t>(beat) % numerator;
    return beat - (r != 0 ? static_cast<double>(r) : std::copysign(0.0, beat));
  }
  return beat - std::fmod(beat, static_cast<double>(numerator));
}

}  // namespace

ZMIDIProcessor::ZMIDIProcessor() {
  Transport.Reset();
  Transport.Tempo = 120.0;
  Transport.PPQPosition = 0.0;
  Transport.BarStartPPQ = 0.0;
}

bool ZMIDIProcessor::ProcessMIDIEvent(int32_t offset, const uint8_t* message) {
  try {
    ZLockGuard guard(Lock());
    const int32_t status = message[0];
    if (status < 0x80 || status >= 0xF0) return false;
    const double beat = BeatAt(offset);
    const int32_t channel = status & 0x0F;
    const int32_t data1 = message[1] & 0x7F;
    const int32_t data2 = message[2] & 0x7F;
    switch (status & 0xF0) {
      case 0x80:
      case 0x90: {
        ZMIDINote note;
        note.SampleOffset = offset;
        note.BeatPosition = beat;
        note.Channel = static_cast<int8_t>(channel);
        note.Note = static_cast<int8_t>(data1);
        // A note-on with velocity 0 is a note-off.
        note.Kind = ((status & 0xF0) == 0x90 && data2 != 0) ? ZMIDINote::kNoteOn : ZMIDINote::kNoteOff;
        note.Value = data2 / 127.0;
        ProcessNoteEvent(note, true);
        return true;
      }
      case 0xA0:
      case 0xD0: {
        const bool poly = (status & 0xF0) == 0xA0;
        const int32_t v = poly ? data2 : data1;
        ZMIDINote note;
        note.SampleOffset = offset;
        note.BeatPosition = beat;
        note.Channel = static_cast<int8_t>(channel);
        note.Note = poly ? static_cast<int8_t>(data1) : ZMIDINote::kChannelPressure;
        note.Kind = ZMIDINote::kPressure;
        note.Value = v >= 1 ? (v - 1) / 127.0 : 0.0;
        ProcessAftertouch(note);
        return true;
      }
      case 0xB0: {
        int32_t number = data1;
        double value;
        int32_t bank = data2;
        if (data1 >= 32 && data1 <= 63 && data1 - 32 == PendingController()) {
          // The least significant half of a 14-bit pair.
          const int32_t w = data2 | PendingValue() << 7;
          value = ((w > 1 ? w : 1) - 1) / 16382.0;
          SetPendingController(kNoPendingController, 0);
          number = data1 - 32;
          bank = w;
        } else {
          value = ((data2 > 1 ? data2 : 1) - 1) / 126.0;
          if (data1 <= 31) SetPendingController(static_cast<uint8_t>(data1), static_cast<uint8_t>(data2));
        }
        if (number == 0) SetBankNumber(channel, bank);
        return ProcessMIDIController(offset, beat, channel, number, value);
      }
      case 0xC0:
        ProcessProgramChange(offset, beat, channel, data1);
        return false;
      case 0xE0:
        ProcessPitchBend(offset, beat, channel, ((data1 | data2 << 7) - 8192) / 8192.0);
        return true;
      default:
        return false;
    }
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException("ZMIDIProcessor::ProcessMIDIEvent");
    return false;
  }
}

void ZMIDIProcessor::TakeIncompleteRecord(const ZTransportInfo& host, double hostRate) {
  ZTransportInfo& p = Transport;
  if (host.Tempo >= 0.0) {
    p.Tempo = host.Tempo;
  } else if (p.Tempo < 0.0) {
    p.Tempo = 120.0;
  }
  const double tempo = p.Tempo;

  if (host.SamplePosition >= 0) {
    p.SamplePosition = host.SamplePosition;
  } else {
    p.SamplePosition = (blockStartSample_ > 0 ? blockStartSample_ : 0) + PreviousBlockLength;
  }

  if (host.PPQPosition >= 0.0) {
    p.PPQPosition = host.PPQPosition;
  } else {
    // A rate of 0 (not set up) would turn the position into NaN; it stands still then.
    const double advance = hostRate > 0.0 ? tempo * PreviousBlockLength / (60.0 * hostRate) : 0.0;
    p.PPQPosition = (PreviousPPQPosition > 0.0 ? PreviousPPQPosition : 0.0) + advance;
  }

  if (host.TimeSigNumerator > 0) p.TimeSigNumerator = host.TimeSigNumerator;
  if (host.TimeSigDenominator > 0) p.TimeSigDenominator = host.TimeSigDenominator;

  if (host.BarStartPPQ >= 0.0) {
    p.BarStartPPQ = host.BarStartPPQ;
  } else {
    if (p.TimeSigNumerator <= 0) p.TimeSigNumerator = 4;
    p.BarStartPPQ = BarStartOf(std::trunc(p.PPQPosition), p.TimeSigNumerator);
  }

  p.CycleStartPPQ = host.CycleStartPPQ;
  p.CycleEndPPQ = host.CycleEndPPQ;

  TakeFlags(host);
}

void ZMIDIProcessor::ResetTransport() {
  Transport.Reset();
  PreviousPPQPosition = -1.0;
  PreviousBlockLength = 0;
  blockStartSample_ = -1;
}

void ZMIDIProcessor::AdvanceTransport(int32_t length) {
  Transport.SamplePosition += length;
  if (SampleRate > 0.0) Transport.PPQPosition += length * Transport.Tempo / (60.0 * SampleRate);
}
