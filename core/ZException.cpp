#include "core/ZException.h"

#include <atomic>
#include <cstdio>
#include <string>

#include "core/ZFormatter.h"

namespace {

std::atomic<ZTextSink> gMessageSink{nullptr};
std::atomic<ZTextSink> gReportObserver{nullptr};

// UTF-8 for the console; texts are UTF-16 inside.
std::string ToConsoleText(const ZString& text) {
  std::string out;
  out.reserve(static_cast<size_t>(text.Length()));
  for (int32_t i = 0; i < text.Length(); ++i) {
    uint32_t c = text.At(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.Length()) {
      const uint32_t low = text.At(i + 1);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
        ++i;
      }
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

ZException::ZException(const ZString& firstText, const ZString& message, int32_t code)
    : firstText_(firstText), message_(message), code_(code) {}

ZException::ZException(const ZString& message, int32_t code) : message_(message), code_(code) {}

ZException ZException::FromFormatter(const ZString& firstText, const ZFormatter& formatter, int32_t code) {
  return ZException(firstText, formatter.Result(), code);
}

void ZNoOp(const ZString& report) {
  if (ZTextSink observer = gReportObserver.load(std::memory_order_acquire)) observer(report);
}

void ZReportSystemException(const char* context) noexcept {
  try {
    ZFormatter report(ZString("SYSTEM EXCEPTION! {0}"));
    report.AddString(ZString(context));
    ZNoOp(ZString(report.Result()));
  } catch (...) {
    // Reporting must never raise from a failure path.
  }
}

void ZShowMessage(const ZString& text) {
  if (ZTextSink sink = gMessageSink.load(std::memory_order_acquire)) {
    sink(text);
    return;
  }
  std::fprintf(stderr, "Solmerion: %s\n", ToConsoleText(text).c_str());
}

void ZShowErrorMessage(const ZString& text) { ZShowMessage(text); }

void ZSetMessageSink(ZTextSink sink) { gMessageSink.store(sink, std::memory_order_release); }

void ZSetReportObserver(ZTextSink observer) { gReportObserver.store(observer, std::memory_order_release); }
