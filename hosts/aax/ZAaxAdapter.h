// One AAX instance: the effect-parameters object an AAX host creates through
// procedure 0, and the host interface object of one plug-in object, which
// it owns.
//
// Construction: the plug-in attached and initialised, host name
// "ProTools", a first set-up at 44100 Hz; ready from then on (a ZException
// on the way leaves it not ready, the object usable). EffectInit (the
// host's initialisation): the host's rate, the parameters registered
// ("MasterBypassID" first, then "0", "1", ... for the host-visible rows),
// the bypass packet on field 4, PreparePlugin (stem channel counts, set-up,
// latency to the host).
//
// Host calls (user-interface thread; identifiers "MasterBypassID" or the
// decimal row index; reads only try the parameter table lock and answer 0
// or an empty text when it is busy or the row does not exist):
//   HandleNotification   track name ('AXtn', read within its size),
//                        offline on and off ('AXof', 'AXox')
//   GetParameterName, GetParameterNameOfLength, QueryDefaultNormalized,
//   GetParameterStringFromValue, GetParameterNormalizedValue
//   SetParameterNormalizedValue, SetParameterNormalizedRelative
//                        the plug-in's host edit at the end of the block
//   UpdateParameterNormalizedValue  the host's settled value, its echo of
//                        the plug-in's own sends ignored
//   InitFieldData        field 7 holds this adapter's address
//   CountChunks, ChunkIdAt, GetChunkSize, FillChunk, ApplyChunk
//                        the base's 'elck' and the plug-in's 'Vorq'; a
//                        failed save fails the call (no partial chunk),
//                        a record too small for the chunk is refused
// Every host call answers kErrorNoObject when an exception escapes (any
// other than ZException is reported under the call's qualified name).
//
// Audio thread: Process (one context record: transport, MIDI in, the
// channel pointers mapped onto the plug-in's buses, the block, MIDI out).
// ProcessRecords runs a host's run of records.
//
// To the host: gestures and values as touch, set-value and release of the
// row's identifier; the bypass; latency (once ready); MIDI packets.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLock.h"
#include "hosts/aax/AaxDescription.h"
#include "hosts/aax/AaxEffectGUI.h"
#include "hosts/aax/AaxEffectParameters.h"
#include "hosts/aax/AaxMidi.h"
#include "plugin/ZAudioPluginInterface.h"
#include "system/ZBlockStream.h"

class ZAudioPlugin;

class ZAudioPluginAAXAdapter : public aax::EffectParameters, public ZAudioPluginInterface {
 public:
  static constexpr const char* kBypassId = "MasterBypassID";
  static constexpr int32_t kBlockEnd = 0x7FFFFFFF;
  static constexpr int32_t kRegisteredNameChars = 32;
  static constexpr int32_t kMaxPointerSlots = 256;

  // Takes the plug-in object; attached (and owned) from the attach step on.
  explicit ZAudioPluginAAXAdapter(std::unique_ptr<ZAudioPlugin> plugin);
  ~ZAudioPluginAAXAdapter() override;

  // --- host calls
  aax::Result HandleNotification(uint32_t type, const void* data, uint32_t size) override;
  aax::Result GetParameterName(const char* id, aax::String* name) override;
  aax::Result GetParameterNameOfLength(const char* id, aax::String* name, int32_t length) override;
  aax::Result QueryDefaultNormalized(const char* id, double* value) override;
  aax::Result GetParameterStringFromValue(const char* id, double value, aax::String* text,
                                          int32_t maxLength) override;
  aax::Result GetParameterNormalizedValue(const char* id, double* value) override;
  aax::Result SetParameterNormalizedValue(const char* id, double value) override;
  aax::Result SetParameterNormalizedRelative(const char* id, double delta) override;
  aax::Result UpdateParameterNormalizedValue(const char* id, double value) override;
  aax::Result InitFieldData(int32_t field, void* block, uint32_t size) override;
  aax::Result CountChunks(int32_t* count) override;
  aax::Result ChunkIdAt(int32_t index, uint32_t* id) override;
  aax::Result GetChunkSize(uint32_t id, uint32_t* size) override;
  aax::Result FillChunk(uint32_t id, aax::ChunkHeader* chunk) override;
  aax::Result ApplyChunk(uint32_t id, const aax::ChunkHeader* chunk) override;
  aax::Result EffectInit() override;
  virtual aax::Result PreparePlugin();

  // --- audio thread
  void Process(aax::ContextRecord record);
  static void ProcessRecords(const aax::ContextRecord* first, const aax::ContextRecord* last);
  void GetPlaybackInfo();
  // The interface's transport record (the SDK base's Transport() is the
  // host's transport handle).
  const ZTransportInfo& PlaybackInfo() const { return ZAudioPluginInterface::Transport; }

  // --- interface operations
  void TouchAutomation(int32_t row, ZTouchGesture& gesture) override;
  void BeginParameterGesture(int32_t row) override;
  void SendParameterValue(int32_t row, double normalized) override;
  void EndParameterGesture(int32_t row) override;
  void SendBypassAutomation(bool on) override;
  int32_t GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
  void ReportLatency(int32_t samples) override;
  bool ChangeEditorSize(int32_t width, int32_t height) override;

  // The editor object bound to this instance (set and cleared by it).
  void BindGUI(aax::EffectGUI* gui) { gui_ = gui; }
  aax::EffectGUI* GUI() const { return gui_; }

  // Adapters alive in the process now.
  static int32_t LiveInstances() { return liveInstances_.load(std::memory_order_acquire); }

  // --- fields (for checks)
  bool Ready() const { return ready_; }
  int32_t HostInputChannels = 0;
  int32_t HostOutputChannels = 0;
  int32_t QueuedMIDIOutCount();
  bool ChunkBufferEmpty() { return chunkBuffer_.GetSize() == 0; }

 private:
  void Construct(std::unique_ptr<ZAudioPlugin> plugin);
  // The row an identifier names, or -1 (the bypass, or not a row).
  static int32_t RowOf(const char* id);
  bool SaveIntoBuffer();
  void RegisterParameters();
  void DeliverMIDIIn(aax::ContextRecord record);
  void SendMIDIOut(aax::ContextRecord record);

  int32_t baseChunkCount_ = 1;
  ZBlockStream chunkBuffer_;
  bool ready_ = false;
  ZCriticalSection queueLock_;
  std::vector<aax::MidiPacket> midiOutQueue_;
  aax::EffectGUI* gui_ = nullptr;
  static inline std::atomic<int32_t> liveInstances_{0};
};
