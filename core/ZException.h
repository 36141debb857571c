// The framework's one exception type and the reporting around it.
//
// Every failure is raised as a ZException by value and caught by reference.
// Entry points (host calls, thread bodies, timers, event handlers, GUI
// callbacks) catch it and take their own failure path; any other exception
// is reported as "SYSTEM EXCEPTION! {0}" with the entry point's context text
// through the report sink ZNoOp, which discards it.
#pragma once

#include <cstdint>

#include "core/ZString.h"

class ZFormatter;

// Classes of failure carried in ZException::Code. No handler branches on them.
enum ZErrorCode : int32_t {
  kErrorGeneral = 0,
  kErrorNotImplemented = 1,
  kErrorInvalidArgument = 2,
  kErrorReadWrite = 256,      // reading or writing failed, or bad contents
  kErrorOpenCreate = 257,     // opening or creating a file or codec state failed
  kErrorNotInitialized = 258,
  kErrorServiceStart = 512,
  kErrorGdi = 768,
};

class ZException {
 public:
  ZException(const ZString& firstText, const ZString& message, int32_t code);
  // The usual form: an empty first text.
  explicit ZException(const ZString& message, int32_t code = kErrorGeneral);
  ZException(const ZException&) = default;
  ZException& operator=(const ZException&) = default;
  virtual ~ZException() = default;

  // The message is the result text of a formatter whose arguments are all added.
  static ZException FromFormatter(const ZString& firstText, const ZFormatter& formatter, int32_t code);

  const ZString& FirstText() const { return firstText_; }
  const ZString& Message() const { return message_; }
  int32_t Code() const { return code_; }

 private:
  ZString firstText_;
  ZString message_;
  int32_t code_;
};

// The report sink: discards the report.
void ZNoOp(const ZString& report);

// Reports an exception other than ZException that reached an entry point;
// call it from `catch (...)` with the entry point's qualified name
// ("ZModule::Initialize", "ZModuleDecRef"). Never throws.
void ZReportSystemException(const char* context) noexcept;

// Shows a warning to the user. Without an owner window it writes one line,
// "Solmerion: " and the text, to standard error.
void ZShowMessage(const ZString& text);
void ZShowErrorMessage(const ZString& text);

// Observers for tests and for the GUI, which shows its own dialogs once it
// exists. Null restores the default behaviour.
using ZTextSink = void (*)(const ZString& text);
void ZSetMessageSink(ZTextSink sink);
void ZSetReportObserver(ZTextSink observer);
