// Captures the "SYSTEM EXCEPTION! ..." reports made while it lives: the
// tests of code that reports a failure it does not pass on (drawing slots,
// host entry points) read them here.
#pragma once

#include <string>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"

class ZReportCapture {
 public:
  ZReportCapture() {
    Reports().clear();
    ZSetReportObserver(&Capture);
  }
  ~ZReportCapture() { ZSetReportObserver(nullptr); }
  ZReportCapture(const ZReportCapture&) = delete;
  ZReportCapture& operator=(const ZReportCapture&) = delete;
  static std::vector<std::u16string>& Reports() {
    static std::vector<std::u16string> reports;
    return reports;
  }

 private:
  static void Capture(const ZString& text) { Reports().push_back(text.ToU16()); }
};
