// A stand-in for the plug-in object in the parameter tests: keeps the
// parameter list, the state-changed bit, interned names and host rows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ZStringSet.h"
#include "params/ZParameter.h"
#include "plugin/ZParameterHost.h"

struct ZHostParameterEntry {
  ZParameter* parameter;
  ZParameterHost* plugin;
  const char* fullName;
  double lastSent;
};

class ZTestParameterHost : public ZParameterHost {
 public:
  void AddToParameterList(ZParameterBase* parameter) override { parameters.push_back(parameter); }
  void MarkStateChanged() override { stateFlags |= 0x02; }
  const char* InternParameterName(const ZString& fullName) override { return names.Add(fullName); }
  ZHostParameterEntry* AppendHostParameter(ZParameter* parameter, const char* fullName) override {
    rows.push_back(std::make_unique<ZHostParameterEntry>(ZHostParameterEntry{parameter, this, fullName, 0.0}));
    return rows.back().get();
  }

  std::vector<ZParameterBase*> parameters;
  uint8_t stateFlags = 0;
  ZStringSet names;
  std::vector<std::unique_ptr<ZHostParameterEntry>> rows;
};

// Counts the deliveries of one parameter event.
class ZEventCounter : public ZEventReceiver {
 public:
  void Listen(ZEvent<ZParameterEventPayload>& event) { event.AddListener(this, &ZEventCounter::Handle); }
  void Handle(ZParameterEventPayload* payload) {
    ++count;
    lastSender = payload->sender;
    if (log) log->push_back(name);
  }

  int count = 0;
  ZParameterBase* lastSender = nullptr;
  std::vector<std::string>* log = nullptr;
  std::string name;
};

// Delivers every payload waiting on the framework's pending list, as the GUI
// tick would.
inline void RunGuiTick() { ZGlobalPendingEvents().ExecuteAll(); }
