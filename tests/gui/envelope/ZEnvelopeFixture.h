// A graph editor view in a window of a GUI module on the recording window
// system, an envelope graph in it with an envelope of the test's points,
// message boxes recorded, and counters of the envelope's change events.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ZLock.h"
#include "dsp/envelope/ZEnvelope.h"
#include "gui/ZMessageBox.h"
#include "gui/controls/ZControl.h"
#include "gui/graphedit/ZEnvelopeGraph.h"
#include "gui/graphedit/ZGraphEditor.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZRecordingWindowSystem.h"

namespace envelope_test {

inline std::string U(const ZString& s) { return zplatform::ToUtf8(s); }

struct Message {
  std::string text;
  std::string caption;
};
inline std::vector<Message>& Messages() {
  static std::vector<Message> messages;
  return messages;
}

// Change events of an envelope: how many, and the last sender.
class ChangeCount : public ZEventReceiver {
 public:
  void On(ZEnvelopeChangedPayload* payload) {
    ++count;
    sender = payload->sender;
  }
  int32_t count = 0;
  void* sender = nullptr;
};

class EnvelopeFixture : public ::testing::Test {
 protected:
  EnvelopeFixture() {
    scope_.Module().InitGUI(new testsupport::RecordingWindowSystem());
    window_ = new ZControl(scope_.Module().OwnerWindow(), ZString("EnvelopeWindow"));
    window_->SetBounds(0, 0, 400, 300);
    view_ = new ZGraphEditor(window_, ZString("Graph"));
    view_->SetBounds(0, 0, 400, 300);
    envelope_.Lock = &lock_;
    graph_.SetEnvelope(&envelope_, false);
    view_->AddGraph(&graph_, 1);
    envelope_.ChangedEvent.AddListener(&changes_, &ChangeCount::On);
    Messages().clear();
    ZMessageBox::Install(&Record);
  }
  ~EnvelopeFixture() override {
    ZMessageBox::Install(nullptr);
    delete window_;
  }
  static void Record(ZControl*, const ZString& message, const ZString& caption) {
    Messages().push_back({U(message), U(caption)});
  }
  ZEnvelopePoint& Add(double x, double y, uint8_t flags = 0) {
    ZEnvelopePoint p(x, y, 0.0);
    p.Flags |= flags;
    return envelope_.AddPoint(p);
  }
  std::vector<ZEnvelopePoint*> All() {
    std::vector<ZEnvelopePoint*> all;
    for (int32_t i = 0; i < envelope_.Count(); ++i) all.push_back(&envelope_.Point(i));
    return all;
  }
  std::string Points() const {
    std::string s;
    for (int32_t i = 0; i < envelope_.Count(); ++i) {
      char text[64];
      std::snprintf(text, sizeof text, "(%.4g,%.4g)", envelope_.Point(i).x, envelope_.Point(i).y);
      s += text;
    }
    return s;
  }

  testsupport::GuiModuleScope scope_;
  ZCriticalSection lock_;
  ZEnvelope envelope_;
  ZEnvelopeGraph graph_;
  ZControl* window_ = nullptr;
  ZGraphEditor* view_ = nullptr;
  ChangeCount changes_;
};

}  // namespace envelope_test
