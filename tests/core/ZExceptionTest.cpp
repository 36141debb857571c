#include <gtest/gtest.h>

#include <stdexcept>

#include "core/ZException.h"
#include "core/ZFormatter.h"

namespace exception_test {

namespace {

ZString gLastReport;
int gReports = 0;
void RecordReport(const ZString& text) {
  gLastReport = text;
  ++gReports;
}

ZString gLastMessage;
void RecordMessage(const ZString& text) { gLastMessage = text; }

TEST(ZException, LiteralMessageStaysBorrowedThroughCopies) {
  static const char kMessage[] = "Invalid seek origin.";
  ZException original{ZString(kMessage), kErrorInvalidArgument};
  ZException copy(original);
  EXPECT_EQ(copy.Message().Data8(), kMessage);
  EXPECT_EQ(copy.Code(), 2);
  EXPECT_TRUE(copy.FirstText().IsEmpty());
}

TEST(ZException, FromFormatterCarriesTheFilledPattern) {
  ZFormatter f(ZString("File \"{0}\" could not be opened. Make sure that it exists.\nError: \"{1}\"."));
  f.AddString(ZString("/tmp/x.preset")).AddString(ZString("No such file or directory"));
  ZException e = ZException::FromFormatter(ZString(), f, kErrorOpenCreate);
  EXPECT_EQ(e.Message(),
            "File \"/tmp/x.preset\" could not be opened. Make sure that it exists.\nError: \"No such file or "
            "directory\".");
  EXPECT_EQ(e.Code(), 257);
}

// An entry point following the catch convention.
bool EntryPoint(void (*body)()) {
  try {
    body();
    return true;
  } catch (const ZException&) {
    return false;
  } catch (...) {
    ZReportSystemException("ZModuleDecRef");
    return false;
  }
}

TEST(ZException, ForeignExceptionsBecomeSystemExceptionReports) {
  ZSetReportObserver(RecordReport);
  gReports = 0;
  EXPECT_FALSE(EntryPoint([] { throw std::runtime_error("boom"); }));
  EXPECT_EQ(gReports, 1);
  EXPECT_EQ(gLastReport, "SYSTEM EXCEPTION! ZModuleDecRef");
  EXPECT_FALSE(EntryPoint([] { throw ZException(ZString("handled")); }));
  EXPECT_EQ(gReports, 1);  // a ZException takes the entry point's own path
  ZSetReportObserver(nullptr);
}

TEST(ZException, ShowMessageGoesToTheSinkOrStandardError) {
  ZSetMessageSink(RecordMessage);
  ZShowErrorMessage(ZString(u"Could not create plugin Solmerion."));
  EXPECT_EQ(gLastMessage, "Could not create plugin Solmerion.");
  ZShowMessage(ZString());
  EXPECT_TRUE(gLastMessage.IsEmpty());
  ZSetMessageSink(nullptr);

  testing::internal::CaptureStderr();
  ZShowMessage(ZString(u"Gr\u00fc\u00dfe"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Solmerion: Gr\xC3\xBC\xC3\x9F" "e\n");
}

}  // namespace

}  // namespace exception_test
