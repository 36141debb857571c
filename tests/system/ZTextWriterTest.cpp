/*
 * Checks that a text writer holds back encoded text until it is flushed or destroyed, and that
 * long lines arrive whole and in order.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/ZCodec.h"
#include "system/ZBlockStream.h"
#include "system/ZTextWriter.h"

namespace text_writer_test {

namespace {

// Moves the stream: it rewinds, then reads through to the end.
std::string Bytes(ZBlockStream& stream) {
  const int64_t size = stream.GetSize();
  std::string bytes(static_cast<size_t>(size), '\0');
  stream.Seek(0, kSeekStart);
  stream.Read(bytes.data(), size);
  return bytes;
}

TEST(ZTextWriter, HandsPendingTextToTheStreamWhenItGoes) {
  ZBlockStream stream;
  {
    ZTextWriter writer(stream, *ZCodec::UTF8());
    writer.Write(ZString(u"M\u00fcller"));
    writer.WriteLine(ZString(" & Co"));
    EXPECT_EQ(stream.GetSize(), 0);  // still buffered
  }
  EXPECT_EQ(Bytes(stream), "M\xC3\xBCller & Co\n");
}

TEST(ZTextWriter, LongTextsPassThroughTheBlock) {
  ZBlockStream stream;
  const std::string line(5000, 'x');
  {
    ZTextWriter writer(stream, *ZCodec::Ascii());
    for (int i = 0; i < 3; ++i) writer.WriteLine(ZString(line.c_str()));
    writer.Flush();
    // Each line is 5000 characters plus a single line feed, hence 5001; this writer adds no
    // carriage return.
    EXPECT_EQ(stream.GetSize(), 3 * 5001);
  }
  EXPECT_EQ(Bytes(stream), line + "\n" + line + "\n" + line + "\n");
}

}  // namespace

}  // namespace text_writer_test
