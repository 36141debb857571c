// The texts the message sink receives while a capture lives (without a
// display the message boxes hand their messages to the sink), in order.
#pragma once

#include <string>
#include <vector>

#include "core/ZException.h"
#include "system/ZPlatformText.h"

namespace testsupport {

class MessageCapture {
 public:
  MessageCapture() {
    Texts().clear();
    ZSetMessageSink(&Capture);
  }
  ~MessageCapture() { ZSetMessageSink(nullptr); }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }

 private:
  static void Capture(const ZString& text) { Texts().push_back(zplatform::ToUtf8(text)); }
};

}  // namespace testsupport
