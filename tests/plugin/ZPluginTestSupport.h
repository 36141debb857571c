// Doubles for the plug-in tests: a continuous test parameter, the recording
// host interface (ZRecordingHost.h) and a plug-in base whose clock, ramps
// and undo are observable.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "params/ZParameter.h"
#include "plugin/ZAudioPluginBase.h"
#include "ZRecordingHost.h"
#include "tests/support/ZReportCapture.h"

// An owned copy of a text, for names whose characters do not outlive the test.
inline ZString ZOwnedText(const char* text) {
  const std::u16string units(text, text + std::char_traits<char>::length(text));
  return ZString(units.data(), static_cast<int32_t>(units.size()));
}

// A parameter with a plain normalized value; kind and custom name settable.
class ZTestParameter : public ZParameter {
 public:
  ZTestParameter() = default;
  ZTestParameter(ZParameterHost* owner, const char* name, bool visible = true) { Define(owner, name, visible); }
  void Define(ZParameterHost* owner, const char* name, bool visible = true) {
    Init(owner, ZOwnedText(name), ZOwnedText(name), ZString());
    ChangeHostFlag(kHostVisible, visible);
  }

  int32_t GetKind() const override { return kind; }
  double GetNormalized() const override { return value; }
  bool SetNormalized(double n) override {
    value = n;
    return true;
  }
  void SetProcessingNormalized(double n) override {
    processing = n;
    ++immediateSets;
  }
  void CommitValue() override {
    processing = value;
    ++commits;
  }
  void SyncMirror() override { ++mirrorSyncs; }
  bool RefreshControl() override {
    ++refreshes;
    return true;
  }
  bool HasCustomName() const override { return !customName.IsEmpty(); }
  ZString GetCustomName(bool) const override { return customName; }

  int32_t kind = 1;
  double value = 0.0;
  double processing = 0.0;
  int32_t immediateSets = 0;
  int32_t commits = 0;
  int32_t mirrorSyncs = 0;
  int32_t refreshes = 0;
  ZString customName;
};

// A group-starting or sub-group switch for grouped registration.
class ZTestGroupSwitch : public ZTestParameter {
 public:
  ZTestGroupSwitch(ZParameterHost* owner, const char* name, bool startsGroup, bool registrable = false) {
    Define(owner, name, false);
    kind = 7;
    SetGuiFlags(static_cast<uint8_t>(startsGroup ? GuiFlags() | kGuiStartsGroup : GuiFlags() & ~kGuiStartsGroup));
    ChangeHostFlag(kHostRegistrable, registrable);
  }
};

class ZTestPluginBase : public ZAudioPluginBase {
 public:
  explicit ZTestPluginBase(const char* name = "Test")
      : ZAudioPluginBase(ZPluginCreationRecord{nullptr, ZString(name), ZString()}) {}

  uint32_t CurrentTick() const override { return tick; }
  void SetParameterEdited(int32_t position, int32_t row, double normalized) override {
    ramps.push_back({position, row, normalized});
  }
  void RemoveParameterRamp(int32_t row) override { removedRamps.push_back(row); }
  void DiscardPendingRamps() override { ++discards; }
  void UndoStore(int32_t row, double old) override { undo.emplace_back(row, old); }
  void SetupGUIHook() override { ++guiHooks; }
  void AfterParametersCleared() override { ++afterCleared; }

  struct Ramp {
    int32_t position;
    int32_t row;
    double value;
  };
  uint32_t tick = 100000;
  std::vector<Ramp> ramps;
  std::vector<int32_t> removedRamps;
  int32_t discards = 0;
  std::vector<std::pair<int32_t, double>> undo;
  int32_t guiHooks = 0;
  int32_t afterCleared = 0;
};

// Captures the warnings shown to the user while it lives.
class ZMessageCapture {
 public:
  ZMessageCapture() {
    Messages().clear();
    ZSetMessageSink(&Capture);
  }
  ~ZMessageCapture() { ZSetMessageSink(nullptr); }
  static std::vector<std::u16string>& Messages() {
    static std::vector<std::u16string> messages;
    return messages;
  }

 private:
  static void Capture(const ZString& text) { Messages().push_back(text.ToU16()); }
};

