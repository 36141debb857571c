// One VST2 instance: the kit's effect (its AEffect record is what the host
// holds) and the host interface object of one plug-in object, which it owns.
//
// Construction (host's user-interface thread): the plug-in attached and
// initialised; the record's numbers from the plug-in's buses (two channels
// a bus unless the "Surround" or "Ambisonics" setting is on, and never
// more than stereo for a host below version 2300 when there are inputs):
// one program, the host-visible parameters, inputs (at least 2 for a host
// of version 99 or less), outputs, replacing processing, programs as
// chunks, the synth flag for a MIDI plug-in without inputs, id, version 1,
// the latency as initial delay. A ZException from the attach on is shown
// and leaves the rest at the kit's defaults. No editor window exists yet,
// so the editor requests answer as with no editor.
//
// Requests (kit operations):
//   setParameter, getParameter   normalized, held within [0, 1], a value
//                   that is not finite ignored; the host's echo of a value the
//                   plug-in sends is ignored, a value that meets a raised
//                   sending counter otherwise (a save on another thread)
//                   waits for the next block; reads never wait for the
//                   table lock (the published copy answers while it is
//                   busy)
//   getParameterName, getParameterDisplay, getParameterLabel
//                   UTF-8 texts of at most 24 bytes and the terminator:
//                   names shortened word-wise to 24 characters, the value
//                   text whole with its unit ("+12.00 dB"), the label
//                   empty (the unit only when the display lost it)
//   string2parameter  the parameter set from a text, by its own parser; a
//                   text it could only guess at ("abc") sets nothing
//   getProgramName  at most 23 characters
//   setProgram      ignored
//   getChunk        the plug-in's state chunk, valid until the next
//                   getChunk; a failed save answers 0 (no chunk)
//   setChunk        1 when the plug-in took the chunk, else 0
//   getInputProperties, getOutputProperties   pin names and arrangements
//   setSpeakerArrangement   host channel counts, refused beyond the buses
//   setSampleRate, resume   the plug-in set up for rate, channels, offline
//                           state and the host's block size: once, at the
//                           resume (a rate or state before it, or after a
//                           suspend, only marks the set-up); a host that
//                           never resumes gets it at its first block
//   getAutomationState      4 with host-visible parameters, else 0
//   getEffectName, getVendorString, getProductString, getVendorVersion,
//   canDo, getMidiKeyName
// Audio thread: processReplacing (transport, MIDI in, channels, the
//   plug-in's block, MIDI out), processEvents (MIDI queued for the next
//   block; other events dropped).
// To the host (interface operations): gestures, values, latency (with
//   ioChanged), display updates, MIDI.
//
// Failures: every request catches what the plug-in raises; a ZException
// gives the request's failure answer silently, anything else is reported
// as "SYSTEM EXCEPTION! {0}" with the operation's qualified name.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLock.h"
#include "core/ZString.h"
#include "hosts/vst2/AudioEffectX.h"
#include "plugin/ZAudioPluginInterface.h"
#include "plugin/ZMIDIEventQueue.h"
#include "system/ZBlockStream.h"

class ZAudioPlugin;

// What the adapter tells a host about the product besides the plug-in's
// own name.
struct ZVst2Identity {
  const char* vendor = "Dravenko";
  int32_t vendorVersion = 66816;  // 1.5.0
  int32_t version = 1;
};

class ZAudioPluginVSTAdapter : public vst2::AudioEffectX, public ZAudioPluginInterface {
 public:
  static constexpr int32_t kBlockEnd = 0x7FFFFFFF;
  static constexpr int32_t kNameChars = 24;
  static constexpr int32_t kTextBytes = 64;
  static constexpr int32_t kPinLabelChars = 63;
  static constexpr int32_t kKeyNameChars = 63;

  // Takes the plug-in object; it is attached (and owned) from the attach
  // step on, also when construction fails later.
  ZAudioPluginVSTAdapter(vst2::audioMasterCallback audioMaster, std::unique_ptr<ZAudioPlugin> plugin,
                         int32_t uniqueId, const ZVst2Identity& identity = ZVst2Identity());
  ~ZAudioPluginVSTAdapter() override;

  // --- kit operations
  // Every request under the framework's user-interface lock
  // (hosts/ZHostCallGuard.h) but MIDI events, and setParameter, the tail
  // and the start and stop of processing when they come on the audio
  // thread. A latency is told to the host (the record's initial delay,
  // then ioChanged) only by a thread that holds that lock, never by the
  // audio thread: one that changes while the host plays (a module's design
  // or look-ahead) is found by the framework's tick; on the host's
  // user-interface thread (an editor open, effEditIdle ticks) it is told at
  // once, else the service thread's tick leaves it to the host's next
  // request on a thread of its own (never effProcessEvents, nor a request
  // on the audio thread, nor effClose), so ioChanged always comes on a
  // thread of the host's; at creation and when a request changes it
  // (set-up, resume, setChunk) from the host's thread, inside that call.
  vst2::VstIntPtr dispatcher(vst2::VstInt32 opcode, vst2::VstInt32 index, vst2::VstIntPtr value, void* ptr,
                             float opt) override;
  void resume() override;
  void suspend() override;
  void setSampleRate(float sampleRate) override;
  void processReplacing(float** inputs, float** outputs, vst2::VstInt32 sampleFrames) override;
  void setParameter(vst2::VstInt32 index, float value) override;
  float getParameter(vst2::VstInt32 index) override;
  void setProgram(vst2::VstInt32 program) override { (void)program; }
  void getProgramName(char* name) override;
  void getParameterLabel(vst2::VstInt32 index, char* label) override;
  void getParameterDisplay(vst2::VstInt32 index, char* text) override;
  void getParameterName(vst2::VstInt32 index, char* text) override;
  bool string2parameter(vst2::VstInt32 index, char* text) override;
  vst2::VstInt32 getChunk(void** data, bool isPreset) override;
  vst2::VstInt32 setChunk(void* data, vst2::VstInt32 byteSize, bool isPreset) override;
  bool getInputProperties(vst2::VstInt32 index, vst2::VstPinProperties* properties) override;
  bool getOutputProperties(vst2::VstInt32 index, vst2::VstPinProperties* properties) override;
  bool setSpeakerArrangement(vst2::VstSpeakerArrangement* input, vst2::VstSpeakerArrangement* output) override;
  vst2::VstInt32 getAutomationState() override;
  vst2::VstInt32 processEvents(vst2::VstEvents* events) override;
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  vst2::VstInt32 getVendorVersion() override { return identity_.vendorVersion; }
  vst2::VstInt32 canDo(const char* text) override;
  vst2::VstInt32 getMidiKeyName(vst2::VstInt32 channel, vst2::MidiKeyName* keyName) override;

  // --- interface operations
  void BeginParameterGesture(int32_t row) override;
  void SendParameterValue(int32_t row, double normalized) override;
  void EndParameterGesture(int32_t row) override;
  int32_t GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
  void ReportLatency(int32_t samples) override;
  void UpdateParameterNames() override;
  void NotifyPresetChanged() override;
  // The editor's new size asked of the host (audioMasterSizeWindow).
  bool ChangeEditorSize(int32_t width, int32_t height) override;

  // The events each MIDI list holds for one block: as many as the
  // plug-in's MIDI queue takes.
  static constexpr size_t kMIDIEventCapacity = ZMIDIEventQueue::kCapacity;

  // --- fields (for checks)
  int32_t HostVersion() const { return hostVersion_; }
  int32_t HostInputCount = 0;
  int32_t HostOutputCount = 0;
  bool ChannelsMatch = false;
  bool OfflineAllowed = true;
  std::vector<ZString> InputPinNames;
  std::vector<ZString> OutputPinNames;
  // The answer of the last ioChanged, as ReportLatency gave it to the host.
  bool LastIOChangedAnswer() const { return lastIOChanged_; }
  int32_t QueuedMIDIInCount();
  int32_t QueuedMIDIOutCount();

 private:
  void Construct(std::unique_ptr<ZAudioPlugin> plugin, int32_t uniqueId);
  void MakePinNames();
  bool IsOffline();
  bool PinProperties(vst2::VstInt32 index, bool input, vst2::VstPinProperties* properties);
  void ParameterText(vst2::VstInt32 index, bool label, char* text, const char* context);
  void SetFromHost(vst2::VstInt32 index, double normalized);
  void DeliverMIDIIn();
  void ProcessChannels(float** inputs, float** outputs, vst2::VstInt32 samples);
  void SendMIDIOut();
  void SendDeferredReports();

  ZVst2Identity identity_;
  int32_t hostVersion_ = 1;
  bool lastIOChanged_ = false;
  // A latency, and new parameter names, the service thread's tick found,
  // for the host's next request (SendDeferredReports); -1 no latency.
  std::atomic<int32_t> pendingLatency_{-1};
  std::atomic<bool> pendingNames_{false};
  ZBlockStream chunkStream_;
  // Each queue is swapped with its block's list under its lock, so neither
  // lock is held while the plug-in processes or the host is called, and the
  // storage of both lists is kept from block to block. Each list holds the
  // events of one block, as many as the plug-in's MIDI queue takes; room for
  // them is made at construction and more events than that are dropped.
  // The audio thread's own events of the block, without a lock.
  std::vector<vst2::VstMidiEvent> midiAudioQueue_;
  ZCriticalSection midiOutLock_;
  std::vector<vst2::VstMidiEvent> midiOutQueue_;
  std::vector<vst2::VstMidiEvent> midiOutBlock_;
  std::vector<vst2::VstIntPtr> midiOutList_;  // a VstEvents list with its pointers
  ZCriticalSection midiInLock_;
  std::vector<vst2::VstMidiEvent> midiInQueue_;
  std::vector<vst2::VstMidiEvent> midiInBlock_;
};
