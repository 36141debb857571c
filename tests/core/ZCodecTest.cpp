/*
 * Checks the codecs from name lookup through to bytes: which codec a name finds, what each makes
 * of raw bytes and text, and how lines travel through block-buffered streams. MemorySource feeds
 * bytes in and can cut them into small chunks or fail partway; RecordingSink keeps the blocks that
 * come out. The stream tests vary block and chunk sizes so that characters and lines fall across
 * refills. Lookup results and reverse tables are state shared by the whole process, so the cache
 * tests clear it with ReleaseCaches and expect the next use to build it again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/ZCodec.h"
#include "core/ZException.h"
#include "core/ZUTF8.h"

namespace codec_test {

namespace {

using Bytes = std::vector<uint8_t>;

// The buffer gets its full size before the copy, because std::copy writes straight through Data()
// and does not grow anything.
ZBuffer ToBuffer(const Bytes& bytes) {
  ZBuffer buffer;
  buffer.Resize(static_cast<int64_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), buffer.Data());
  return buffer;
}

// Takes all Size() bytes, zeros included, so a terminator added by Encode shows up in the
// comparison.
Bytes ToBytes(const ZBuffer& buffer) { return Bytes(buffer.Data(), buffer.Data() + buffer.Size()); }

ZString Text(std::u16string_view units) { return ZString(units); }

std::u16string MessageOf(const ZException& e) { return e.Message().ToU16(); }

// Narrows each unit to a char, which is enough for the plain Latin codec names printed in failure
// messages.
std::string NameOf(const ZCodec* codec) {
  const std::u16string name = codec->GetName().ToU16();
  return std::string(name.begin(), name.end());
}

// Serves a byte vector, at most `chunk` bytes a read; from byte `failAt`
// on, a read raises as a failing file would.
class MemorySource : public ZCodecSource {
 public:
  // The default chunk is so large that it sets no practical limit, and a negative failAt turns the
  // failure off. blockSize goes to the base class and sets how much is buffered per refill.
  explicit MemorySource(Bytes bytes, int32_t blockSize = 1024, int64_t chunk = 1 << 30, int64_t failAt = -1)
      : ZCodecSource(blockSize), bytes_(std::move(bytes)), chunk_(chunk), failAt_(failAt) {}

  // Returns the number of bytes delivered; 0 means the end of the data, which callers must be able
  // to tell from a failure. With failAt 5, chunk 2 and requests of two bytes, the calls return 2,
  // 2 and 1, and the next one throws.
  int64_t ReadBytes(void* data, int64_t size) override {
    // Counted before the throw, so a failed call is included.
    ++reads;
    if (failAt_ >= 0 && offset_ >= failAt_) throw ZException(ZString("Error reading from file."), kErrorReadWrite);
    int64_t n = std::min({size, chunk_, static_cast<int64_t>(bytes_.size()) - offset_});
    // Stops short of the failing offset, so the bytes before it are still delivered and the error
    // comes on the following call.
    if (failAt_ >= 0) n = std::min(n, failAt_ - offset_);
    std::copy(bytes_.begin() + offset_, bytes_.begin() + offset_ + n, static_cast<uint8_t*>(data));
    offset_ += n;
    return n;
  }

  int reads = 0;

 private:
  Bytes bytes_;
  int64_t offset_ = 0;
  int64_t chunk_;
  int64_t failAt_;
};

// Records every WriteBytes call; the write numbered `failOn` (from 0) raises.
class RecordingSink : public ZCodecSink {
 public:
  explicit RecordingSink(int32_t blockSize = 1024, int failOn = -1) : ZCodecSink(blockSize), failOn_(failOn) {}

  // A failing call records nothing, so the next call carries the same number as the one that
  // failed.
  void WriteBytes(const void* data, int64_t size) override {
    if (static_cast<int>(writes.size()) == failOn_) {
      // Disarms the failure before throwing. Without this a retry would have the same number and
      // fail again.
      failOn_ = -1;
      throw ZException(ZString("Error writing to file."), kErrorReadWrite);
    }
    const auto* p = static_cast<const uint8_t*>(data);
    writes.emplace_back(p, p + size);
  }
  // Everything written so far, pending bytes included.
  Bytes All() {
    // Pushes the pending block out through WriteBytes, which can add a shorter entry to writes. A
    // test that checks block boundaries has to look at writes before calling All.
    FlushPending();
    Bytes all;
    for (const Bytes& w : writes) all.insert(all.end(), w.begin(), w.end());
    return all;
  }

  // One entry per call, so tests can see where blocks were split and not just the joined bytes.
  std::vector<Bytes> writes;

 private:
  int failOn_;
};

// Reads every line until ReadLine returns false.
std::vector<std::u16string> ReadAll(const ZCodec* codec, ZCodecSource& source) {
  // A last line without a line feed still counts as a line, while a line feed at the very end adds
  // no empty one: "a\nb" gives two lines and "a\n" gives one.
  std::vector<std::u16string> lines;
  ZString line;
  while (codec->ReadLine(source, line)) lines.push_back(line.ToU16());
  return lines;
}

// --- lookup

TEST(ZCodecFind, GivesTheUnicodeCodecsByTheirNames) {
  EXPECT_EQ(ZCodec::Find(ZString("")), ZCodec::Ascii());
  EXPECT_EQ(ZCodec::Find(ZString()), ZCodec::Ascii());
  for (const char* name : {"utf8", "UTF8", "utf-8", "UTF-8", "Utf-8"}) EXPECT_EQ(ZCodec::Find(ZString(name)), ZCodec::UTF8()) << name;
  for (const char* name : {"utf16", "UTF16", "utf-16", "UTF-16"}) EXPECT_EQ(ZCodec::Find(ZString(name)), ZCodec::UTF16()) << name;
  // Accents are ignored as well as case; the whole name must match.
  EXPECT_EQ(ZCodec::Find(Text(u"\u00FCtf-8")), ZCodec::UTF8());
  EXPECT_EQ(ZCodec::Find(Text(u"UTF-16")), ZCodec::UTF16());
  // A codec's own name need not be one that Find accepts: "ascii" is reported here, yet looking it
  // up raises in the next test.
  EXPECT_EQ(ZCodec::Ascii()->GetName(), "ascii");
  EXPECT_EQ(ZCodec::UTF8()->GetName(), "utf8");
  EXPECT_EQ(ZCodec::UTF16()->GetName(), "utf16");
}

TEST(ZCodecFind, UnknownNamesRaiseTheNoCodecError) {
  // These cover a bare prefix of a known name, a known name with an extra digit, and a valid page
  // name followed by a space, which shows that names are not trimmed.
  for (const char* name : {"ascii", "latin1", "utf-", "utf-88", "windows-1252 ", "UTF-32"}) {
    try {
      ZCodec::Find(ZString(name));
      ADD_FAILURE() << name << " was found";
    } catch (const ZException& e) {
      // The message quotes the name exactly as it was passed, with its case and trailing space.
      EXPECT_EQ(MessageOf(e), u"No codec found for encoding " + ZString(name).ToU16() + u".");
      EXPECT_EQ(e.Code(), 0);
    }
  }
  // A miss registers nothing twice and leaves the registry usable.
  EXPECT_EQ(ZCodec::Find(ZString("CP1250"))->GetName(), "windows-1250");
}

TEST(ZCodecFind, EveryCodePageNameFindsItsPageInAnyCase) {
  int names = 0;
  for (const ZCodePageTable& table : kCodePageTables) {
    // Each name list ends with a null pointer. Entry 0 is the name GetName reports; the others are
    // aliases for the same page.
    for (const char* const* name = table.names; *name; ++name, ++names) {
      std::u16string lower, upper;
      for (const char* c = *name; *c; ++c) {
        // The cast to unsigned char is required: std::tolower and std::toupper are undefined for
        // negative values other than EOF.
        lower += static_cast<char16_t>(std::tolower(static_cast<unsigned char>(*c)));
        upper += static_cast<char16_t>(std::toupper(static_cast<unsigned char>(*c)));
      }
      for (const ZString& spelling : {ZString(*name), Text(lower), Text(upper)})
        EXPECT_EQ(ZCodec::Find(spelling)->GetName(), table.names[0]) << *name;
    }
  }
  // Pins the total, so adding or dropping an alias in a table has to be matched here.
  EXPECT_EQ(names, 72);
  // Windows-1252 answers for ISO-8859-1 too.
  EXPECT_EQ(ZCodec::Find(ZString("iso-8859-1"))->GetName(), "windows-1252");
}

TEST(ZCodecFind, ReleaseCachesForgetsNamesAndTablesUntilTheNextUse) {
  const ZCodec* cp1251 = ZCodec::Find(ZString("CP1251"));
  EXPECT_TRUE(ZCodec::CodePagesRegistered());
  (void)cp1251->Encode(Text(u"\u0416"), false);
  // The cast is to a reference, so a codec of another type would throw std::bad_cast and fail the
  // test. The page reference is kept to inspect the table across the release.
  const auto& page = dynamic_cast<const ZCodecCodePage&>(*cp1251).Page();
  EXPECT_TRUE(page.HasReverseTable());

  // Drops the name registry and the reverse tables but not the codec objects: cp1251 and page are
  // still used below, and the next Find must return the same pointer.
  ZCodec::ReleaseCaches();
  EXPECT_FALSE(ZCodec::CodePagesRegistered());
  EXPECT_FALSE(page.HasReverseTable());

  EXPECT_EQ(ZCodec::Find(ZString("CP1251")), cp1251);
  EXPECT_TRUE(ZCodec::CodePagesRegistered());
  EXPECT_EQ(ToBytes(cp1251->Encode(Text(u"\u0416"), false)), Bytes({0xC6}));
  EXPECT_TRUE(page.HasReverseTable());
}

TEST(ZCodecFind, FirstLookupAndFirstEncodeAreSafeFromManyThreads) {
  for (int round = 0; round < 20; ++round) {
    // Each round starts cold, so registration and the reverse table are built again while eight
    // threads compete. It runs before the threads exist and after the previous round's threads
    // have been joined.
    ZCodec::ReleaseCaches();
    std::atomic<bool> go{false};
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
      // The loop variable is captured by value because it changes while threads start. The rest is
      // captured by reference, which holds because the threads are joined before those locals go
      // away.
      threads.emplace_back([&, t] {
        while (!go.load()) std::this_thread::yield();
        const ZCodec* codec = ZCodec::Find(ZString(t % 2 ? "koi8-r" : "KOI8-R"));
        if (codec->GetName() != "KOI8-R") ++wrong;
        if (ToBytes(codec->Encode(Text(u"\u0430\u044F"), false)) != Bytes({0xC1, 0xD1})) ++wrong;
      });
    }
    // Threads spin until this is set, so their first lookups overlap instead of running one after
    // another as they are created.
    go = true;
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
  }
}

// --- the code-page tables

TEST(ZCodePages, EveryByteOfEveryPageDecodesToItsTableEntry) {
  Bytes all;
  // Byte 0 is left out because Decode stops at it. The text therefore has 255 units, and byte b is
  // found at index b - 1.
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
  for (const ZCodePageTable& table : kCodePageTables) {
    const ZCodec* codec = ZCodec::Find(ZString(table.names[0]));
    ASSERT_EQ(codec->GetName(), table.names[0]);
    const std::u16string text = codec->Decode(ToBuffer(all)).ToU16();
    // Must be an ASSERT: the loops below index the text up to 254 and would run past a shorter
    // one.
    ASSERT_EQ(text.size(), 255u) << table.names[0];
    for (int b = 1; b < 0x80; ++b) EXPECT_EQ(text[b - 1], b) << table.names[0];
    for (int b = 0x80; b < 0x100; ++b)
      EXPECT_EQ(text[b - 1], table.toUnicode[b - 0x80]) << table.names[0] << " byte " << b;
  }
}

TEST(ZCodePages, EveryDefinedCharacterEncodesBackToItsByte) {
  for (const ZCodePageTable& table : kCodePageTables) {
    const ZCodec* codec = ZCodec::Find(ZString(table.names[0]));
    // Undefined bytes all decode to U+FFFD and so cannot be told apart when encoding; the lowest
    // one wins. In windows-1252 that is 0x81, so U+FFFD encodes to 0x81.
    int firstUndefined = -1;
    for (int b = 0x80; b < 0x100; ++b) {
      const char16_t unit = table.toUnicode[b - 0x80];
      if (unit == 0xFFFD) {
        if (firstUndefined < 0) firstUndefined = b;
        continue;
      }
      EXPECT_EQ(ToBytes(codec->Encode(Text(std::u16string(1, unit)), false)), Bytes({static_cast<uint8_t>(b)}))
          << table.names[0] << " byte " << b;
    }
    // U+FFFD goes to the page's first undefined byte, or is dropped.
    const Bytes mark = ToBytes(codec->Encode(Text(u"\uFFFD"), false));
    if (firstUndefined < 0)
      EXPECT_TRUE(mark.empty()) << table.names[0];
    else
      EXPECT_EQ(mark, Bytes({static_cast<uint8_t>(firstUndefined)})) << table.names[0];
  }
}

// The two tests above compare a codec with the table it is built on, so a wrong table entry would
// pass them. These literal pairs check the table contents themselves.
TEST(ZCodePages, KnownCharactersOfEachPage) {
  struct Case {
    const char* page;
    uint8_t byte;
    char16_t unit;
  };
  const Case cases[] = {
      {"KOI8-R", 0xC1, 0x0430},       {"KOI8-R", 0xB3, 0x0401},       {"KOI8-R", 0x80, 0x2500},
      {"KOI8-U", 0xA4, 0x0454},       {"KOI8-U", 0xBD, 0x0490},       {"KOI8-U", 0xAE, 0x255D},
      {"ISO-8859-2", 0xA1, 0x0104},   {"ISO-8859-2", 0xFF, 0x02D9},   {"ISO-8859-3", 0xA1, 0x0126},
      {"ISO-8859-3", 0xA5, 0xFFFD},   {"ISO-8859-4", 0xA2, 0x0138},   {"ISO-8859-5", 0xB0, 0x0410},
      {"ISO-8859-5", 0xF0, 0x2116},   {"ISO-8859-6", 0xC7, 0x0627},   {"ISO-8859-6", 0xA1, 0xFFFD},
      {"ISO-8859-7", 0xA1, 0x2018},   {"ISO-8859-7", 0xA2, 0x2019},   {"ISO-8859-7", 0xA4, 0xFFFD},
      {"ISO-8859-7", 0xA5, 0xFFFD},   {"ISO-8859-7", 0xAA, 0xFFFD},   {"ISO-8859-7", 0xC1, 0x0391},
      {"ISO-8859-8", 0xAF, 0x203E},   {"ISO-8859-8", 0xFD, 0xFFFD},   {"ISO-8859-8", 0xFE, 0xFFFD},
      {"ISO-8859-8", 0xE0, 0x05D0},   {"ISO-8859-9", 0xD0, 0x011E},   {"ISO-8859-10", 0xA1, 0x0104},
      {"ISO-8859-13", 0xA1, 0x201D},  {"ISO-8859-14", 0xA1, 0x1E02},  {"ISO-8859-16", 0xA4, 0x20AC},
      {"IBM850", 0x80, 0x00C7},       {"IBM850", 0xD5, 0x0131},       {"IBM874", 0x80, 0x20AC},
      {"IBM874", 0xA1, 0x0E01},       {"IBM866", 0x80, 0x0410},       {"IBM866", 0xF0, 0x0401},
      {"windows-1250", 0x8A, 0x0160}, {"windows-1250", 0x81, 0xFFFD}, {"windows-1251", 0xC0, 0x0410},
      {"windows-1251", 0x88, 0x20AC}, {"windows-1252", 0x80, 0x20AC}, {"windows-1252", 0x81, 0xFFFD},
      {"windows-1252", 0x9F, 0x0178}, {"windows-1252", 0xE9, 0x00E9}, {"windows-1253", 0xC1, 0x0391},
      {"windows-1254", 0xD0, 0x011E}, {"windows-1255", 0xE0, 0x05D0}, {"windows-1256", 0xC7, 0x0627},
      {"windows-1257", 0xC0, 0x0104}, {"windows-1258", 0xC3, 0x0102}, {"Apple Roman", 0xDB, 0x20AC},
      {"Apple Roman", 0xF0, 0xF8FF},  {"Apple Roman", 0x80, 0x00C4},  {"roman8", 0xAF, 0x20A4},
      {"roman8", 0x80, 0xFFFD},       {"roman8", 0x9F, 0xFFFD},       {"roman8", 0xA1, 0x00C0},
  };
  for (const Case& c : cases) {
    const ZCodec* codec = ZCodec::Find(ZString(c.page));
    EXPECT_EQ(codec->Decode(ToBuffer({c.byte})).ToU16(), std::u16string(1, c.unit)) << c.page << " " << int(c.byte);
  }
}

TEST(ZCodePages, Windows1252EncodesAndDecodesAsExpected) {
  const ZCodec* codec = ZCodec::Find(ZString("windows-1252"));
  EXPECT_EQ(ToBytes(codec->Encode(Text(u"\u20AC"), false)), Bytes({0x80}));
  // U+0100 is not in the page: dropped, no replacement byte.
  EXPECT_EQ(ToBytes(codec->Encode(Text(u"A\u0100B"), false)), Bytes({0x41, 0x42}));
  // Passing true appends a terminating zero: one byte for this codec, two for UTF-16.
  EXPECT_EQ(ToBytes(codec->Encode(Text(u"A\u00E9"), true)), Bytes({0x41, 0xE9, 0x00}));
  EXPECT_TRUE(codec->Encode(Text(u"\u0100"), false).IsEmpty());
  EXPECT_EQ(codec->Decode(ToBuffer({0x81})).ToU16(), u"\uFFFD");
  EXPECT_EQ(codec->Decode(ToBuffer({0x41, 0x00, 0x42})).ToU16(), u"A");
  EXPECT_TRUE(codec->Decode(ZBuffer()).IsEmpty());
  // A literal's bytes widen by sign extension, so 0xE9 is U+FFE9: not in the page.
  EXPECT_EQ(ToBytes(codec->Encode(ZString("caf\xE9"), false)), Bytes({'c', 'a', 'f'}));
}

TEST(ZCodePages, ReverseTableHoldsEachCharacterOnce) {
  for (const ZCodePageTable& table : kCodePageTables) {
    const ZCodePageReverseTable reverse(table);
    const int undefined = static_cast<int>(std::count(std::begin(table.toUnicode), std::end(table.toUnicode), 0xFFFD));
    // A page has 128 upper entries, and its undefined ones share a single U+FFFD entry. Five
    // undefined bytes leave 128 - 4 = 124; none or one leaves 128.
    EXPECT_EQ(reverse.Count(), 128 - (undefined > 1 ? undefined - 1 : 0)) << table.names[0];
    // The reverse table covers bytes from 0x80 up, so an ASCII letter gives -1 even though the
    // codec encodes it; that half is handled outside the table.
    EXPECT_EQ(reverse.Find(u'A'), -1);
    EXPECT_EQ(reverse.Find(0x1234), -1);
  }
}

// --- ascii

TEST(ZCodecAscii, DecodesBySignExtensionAndEncodesWithAccentFolding) {
  const ZCodec* codec = ZCodec::Ascii();
  // 0xE9 as a signed char is -23, which widens to the unit 0xFFE9.
  EXPECT_EQ(codec->Decode(ToBuffer({0x41, 0xE9})).ToU16(), u"A\uFFE9");
  EXPECT_EQ(codec->Decode(ToBuffer({0x41, 0x00, 0x42})).ToU16(), u"A");
  EXPECT_EQ(ToBytes(codec->Encode(Text(u"\u00E9t\u00C9"), false)), Bytes({0x65, 0x74, 0x45}));
  // Characters without a base letter keep their low eight bits.
  EXPECT_EQ(ToBytes(codec->Encode(Text(u"\u20AC\u00B5"), true)), Bytes({0xAC, 0xB5, 0x00}));

  // A literal is copied byte for byte into a block the caller owns.
  const ZBuffer literal = codec->Encode(ZString("ab\xE9"), true);
  EXPECT_FALSE(literal.IsBorrowed());
  EXPECT_EQ(ToBytes(literal), Bytes({0x61, 0x62, 0xE9, 0x00}));

  // Writing does not fold.
  RecordingSink sink;
  codec->WriteText(sink, Text(u"\u00E9"));
  codec->WriteText(sink, ZString("x\xE9"));
  EXPECT_EQ(sink.All(), Bytes({0xE9, 'x', 0xE9}));
}

// --- UTF-8

TEST(ZCodecUTF8, DecodeAndEncodeAreTheUTF8Conversions) {
  const ZCodec* codec = ZCodec::UTF8();
  EXPECT_EQ(codec->Decode(ToBuffer({0xC3, 0xA9})).ToU16(), u"\u00E9");
  EXPECT_EQ(codec->Decode(ToBuffer({0xEF, 0xBB, 0xBF, 0x41})).ToU16(), u"A");
  // The emoji is a surrogate pair in the string and must come out as one four-byte sequence, not
  // as two three-byte ones.
  EXPECT_EQ(ToBytes(codec->Encode(Text(u"A\U0001F600"), true)), Bytes({0x41, 0xF0, 0x9F, 0x98, 0x80, 0x00}));
  RecordingSink sink;
  codec->WriteText(sink, Text(u"\u00C4b"));
  EXPECT_EQ(sink.All(), Bytes({0xC3, 0x84, 'b'}));
}

TEST(ZCodecUTF8, ReadLineMakesTheCharactersOfDecode) {
  struct Case {
    Bytes bytes;
    std::vector<std::u16string> lines;
  };
  // Line rules apply to the decoded value, not just to raw bytes. C0 8A carries the payload bits 0
  // and 0x0A, so it decodes to a line feed and ends the line; C0 8D becomes a carriage return and
  // vanishes; C0 80 becomes zero and also ends the line.
  const Case cases[] = {
      {{0xC3, 0xA9, 0x0A}, {u"\u00E9"}},
      {{0xEF, 0xBB, 0xBF, 0x41, 0x0A, 0x42}, {u"A", u"B"}},
      {{0xF0, 0x9F, 0x98, 0x80, 0x41}, {u"\U0001F600A"}},
      // A broken sequence gives U+0001 and its breaker is read again: the
      // line feed still ends the line.
      {{0x61, 0xC3, 0x0A, 0x62}, {u"a\u0001", u"b"}},
      {{0xC3, 0x41}, {u"\u0001A"}},
      {{0xE2, 0x82, 0x0D, 0x63}, {u"\u0001c"}},
      // Sequences whose value is a line end or a carriage return.
      {{0x61, 0xC0, 0x8A, 0x62}, {u"a", u"b"}},
      {{0x61, 0xC0, 0x8D, 0x62}, {u"ab"}},
      {{0x61, 0xC0, 0x80, 0x62}, {u"a", u"b"}},
      // Stray bytes are skipped; a cut-off sequence gives nothing.
      {{0x80, 0x61, 0xFF, 0x62, 0xE2, 0x82}, {u"ab"}},
      {{0xE2, 0x82}, {}},
  };
  for (const Case& c : cases) {
    // Blocks of 2 and 3 bytes are shorter than a four-byte sequence, so a character has to be put
    // together across refills.
    for (int32_t block : {2, 3, 1024}) {
      MemorySource source(c.bytes, block);
      EXPECT_EQ(ReadAll(ZCodec::UTF8(), source), c.lines) << "block " << block;
    }
  }
}

TEST(ZCodecUTF8, ReadLineAgreesWithDecodeOnArbitraryBytes) {
  // The fixed seed gives the same bytes on each run, so a failure can be reproduced.
  std::mt19937 rng(12345);
  int compared = 0;
  for (int round = 0; round < 400; ++round) {
    Bytes bytes(1 + rng() % 200);
    for (uint8_t& b : bytes) {
      // About three bytes in four are 0x80 or above, which makes broken and partial sequences
      // common. Zero, line feed and carriage return are drawn again so that the input stays a
      // single line.
      do b = static_cast<uint8_t>(rng() % 4 ? 0x80 + rng() % 0x80 : rng() % 0x80);
      while (b == 0x00 || b == 0x0A || b == 0x0D);
    }
    const std::u16string decoded = ZCodec::UTF8()->Decode(ToBuffer(bytes)).ToU16();
    // Overlong forms can spell a line end; the line rules then differ by design.
    if (decoded.find_first_of(std::u16string(u"\0\n\r", 3)) != std::u16string::npos) continue;
    ++compared;
    MemorySource source(bytes, 7, 5);
    ZString line;
    const bool got = ZCodec::UTF8()->ReadLine(source, line);
    // Input that decodes to nothing, such as stray bytes alone, must look like the end of the data
    // and not like an empty line.
    EXPECT_EQ(got, !decoded.empty());
    EXPECT_EQ(line.ToU16(), decoded);
  }
  // Guards against the skip above quietly emptying the test.
  EXPECT_GT(compared, 300);
}

// --- UTF-16

TEST(ZCodecUTF16, DecodesAndEncodesLittleEndianUnits) {
  const ZCodec* codec = ZCodec::UTF16();
  EXPECT_EQ(codec->Decode(ToBuffer({0x41, 0x00, 0x42, 0x00, 0x00, 0x00, 0x43, 0x00})).ToU16(), u"AB");
  // A last odd byte is ignored; a mark at the start stays.
  EXPECT_EQ(codec->Decode(ToBuffer({0x0A, 0x01, 0x42})).ToU16(), u"\u010A");
  EXPECT_EQ(codec->Decode(ToBuffer({0xFF, 0xFE, 0x41, 0x00})).ToU16(), u"\uFEFFA");
  EXPECT_EQ(ToBytes(codec->Encode(Text(u"A\u20AC"), true)), Bytes({0x41, 0x00, 0xAC, 0x20, 0x00, 0x00}));
  EXPECT_EQ(ToBytes(codec->Encode(ZString("a\xE9"), false)), Bytes({0x61, 0x00, 0xE9, 0xFF}));
  EXPECT_TRUE(codec->Encode(ZString(), false).IsEmpty());
}

TEST(ZCodecUTF16, ReadHeaderWantsFFFE) {
  const ZCodec* codec = ZCodec::UTF16();
  {
    MemorySource source({0xFF, 0xFE, 0x41, 0x00, 0x0A, 0x00});
    // Has to come before the first ReadLine: it takes the two mark bytes, so the line starts at
    // 0x41.
    codec->ReadHeader(source);
    EXPECT_EQ(ReadAll(codec, source), std::vector<std::u16string>({u"A"}));
  }
  {
    MemorySource source({0xFE, 0xFF, 0x00, 0x41});
    try {
      codec->ReadHeader(source);
      ADD_FAILURE() << "a big-endian mark was accepted";
    } catch (const ZException& e) {
      // A wrong mark carries code 0 and a source too short for a mark carries 256, so a caller can
      // tell them apart.
      EXPECT_EQ(e.Code(), 0);
    }
  }
  for (const Bytes& bytes : {Bytes({0xFF}), Bytes()}) {
    MemorySource source(bytes);
    try {
      codec->ReadHeader(source);
      ADD_FAILURE() << "a short source was accepted";
    } catch (const ZException& e) {
      EXPECT_EQ(MessageOf(e), u"Could not read the required data from stream.");
      EXPECT_EQ(e.Code(), 256);
    }
  }
  // The other codecs have no mark: nothing is read.
  MemorySource source({0x41});
  ZCodec::UTF8()->ReadHeader(source);
  EXPECT_EQ(source.reads, 0);
}

TEST(ZCodecUTF16, WriteHeaderPutsTheMarkAfterPendingBytes) {
  RecordingSink sink;
  ZCodec::UTF8()->WriteHeader(sink);
  EXPECT_TRUE(sink.writes.empty());
  ZCodec::UTF16()->WriteText(sink, ZString("a"));
  // Pending text must be flushed before the mark goes out, or the mark would overtake it. The mark
  // itself arrives as two writes of one byte each.
  ZCodec::UTF16()->WriteHeader(sink);
  EXPECT_EQ(sink.writes, std::vector<Bytes>({{0x61, 0x00}, {0xFF}, {0xFE}}));
}

TEST(ZCodecUTF16, ReadLineTakesWholeUnits) {
  struct Case {
    Bytes bytes;
    std::vector<std::u16string> lines;
  };
  const Case cases[] = {
      // U+010A holds the byte 0x0A but is one character, no line end.
      {{0x0A, 0x01, 0x41, 0x00, 0x0A, 0x00, 0x42, 0x00}, {u"\u010AA", u"B"}},
      {{0x61, 0x00, 0x0D, 0x00, 0x0A, 0x00, 0x0D, 0x00}, {u"a"}},
      {{0x61, 0x00, 0x00, 0x00, 0x62, 0x00}, {u"a", u"b"}},
      {{0x0A, 0x00}, {u""}},
      // A last odd byte never forms a character.
      {{0x61, 0x00, 0x62}, {u"a"}},
      {{0x62}, {}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    for (int32_t block : {1, 3, 4, 1024}) {
      // With one byte per read, the two halves of a unit come from different reads, so the reader
      // has to hold the first half until the second arrives.
      for (int64_t chunk : {int64_t{1}, int64_t{1} << 30}) {
        MemorySource source(c.bytes, block, chunk);
        EXPECT_EQ(ReadAll(ZCodec::UTF16(), source), c.lines) << "block " << block << " chunk " << chunk;
      }
    }
  }
}

// --- line reading common to all codecs

TEST(ZCodecReadLine, LineRulesHoldForEveryByteCodec) {
  struct Case {
    Bytes bytes;
    std::vector<std::u16string> lines;
  };
  std::u16string longLine(200, u'x');
  Bytes longBytes(200, 'x');
  // A line feed or a zero ends a line and a carriage return is dropped wherever it stands, so
  // "a\rb" reads as "ab" and a lone carriage return yields no line.
  const Case cases[] = {
      {{0x61, 0x62, 0x0D, 0x0A, 0x63, 0x64}, {u"ab", u"cd"}},
      {{0x61, 0x0D, 0x62, 0x0A}, {u"ab"}},
      {{0x0A}, {u""}},
      {{0x0A, 0x0A, 0x61}, {u"", u"", u"a"}},
      {{0x61, 0x00, 0x62}, {u"a", u"b"}},
      {{0x0D}, {}},
      {{}, {}},
      {longBytes, {longLine}},
  };
  const ZCodec* codecs[] = {ZCodec::Ascii(), ZCodec::UTF8(), ZCodec::Find(ZString("windows-1252")),
                            ZCodec::Find(ZString("KOI8-R"))};
  for (const ZCodec* codec : codecs) {
    for (const Case& c : cases) {
      for (int32_t block : {1, 5, 1024}) {
        for (int64_t chunk : {int64_t{1}, int64_t{3}, int64_t{1} << 30}) {
          MemorySource source(c.bytes, block, chunk);
          EXPECT_EQ(ReadAll(codec, source), c.lines)
              << NameOf(codec) << " block " << block << " chunk " << chunk;
        }
      }
    }
  }
}

TEST(ZCodecReadLine, EachCodecMakesItsOwnCharacters) {
  const Bytes bytes = {0xE9, 0x80, 0x0A};
  // Reading consumes a source, so each codec gets its own copy of the same bytes.
  MemorySource ascii(bytes), cp1252(bytes), koi8(bytes);
  ZString line;
  ASSERT_TRUE(ZCodec::Ascii()->ReadLine(ascii, line));
  EXPECT_EQ(line.ToU16(), u"\uFFE9\uFF80");
  ASSERT_TRUE(ZCodec::Find(ZString("CP1252"))->ReadLine(cp1252, line));
  EXPECT_EQ(line.ToU16(), u"\u00E9\u20AC");
  ASSERT_TRUE(ZCodec::Find(ZString("KOI8-R"))->ReadLine(koi8, line));
  EXPECT_EQ(line.ToU16(), u"\u0418\u2500");
}

TEST(ZCodecReadLine, ReplacesTheTextItIsGiven) {
  MemorySource source({0x61, 0x0A});
  ZString line(Text(std::u16string(100, u'q')));
  // A second string with the same text shows that ReadLine does not change characters another
  // string may share.
  ZString shared(line);
  ASSERT_TRUE(ZCodec::UTF8()->ReadLine(source, line));
  EXPECT_EQ(line.ToU16(), u"a");
  EXPECT_EQ(shared.ToU16(), std::u16string(100, u'q'));
  // At the end of the data the text is cleared as well, so a stale last line is not left behind.
  EXPECT_FALSE(ZCodec::UTF8()->ReadLine(source, line));
  EXPECT_TRUE(line.IsEmpty());
}

TEST(ZCodecReadLine, ReadErrorIsRaisedNotTakenForTheEnd) {
  const Bytes bytes = {'a', 'b', '\n', 'c', 'd', '\n', 'e', 'f'};
  const Bytes wide = {'a', 0, 'b', 0, '\n', 0, 'c', 0, 'd', 0};
  struct Case {
    const ZCodec* codec;
    const Bytes* bytes;
    int64_t failAt;
  };
  // Offset 5 lies just after "cd" and before its line feed, so the partial line must not be
  // returned as a final one. Offset 7 in the wide data falls between the two bytes of 'c', where
  // the error must not be taken for a last odd byte.
  const Case cases[] = {
      {ZCodec::Ascii(), &bytes, 5},
      {ZCodec::UTF8(), &bytes, 5},
      {ZCodec::Find(ZString("ISO-8859-2")), &bytes, 5},
      {ZCodec::UTF16(), &wide, 7},
  };
  for (const Case& c : cases) {
    // The block refills every 2 bytes, so the failure comes in the second line.
    MemorySource source(*c.bytes, 2, 2, c.failAt);
    ZString line;
    ASSERT_TRUE(c.codec->ReadLine(source, line));
    EXPECT_EQ(line.ToU16(), u"ab");
    try {
      c.codec->ReadLine(source, line);
      ADD_FAILURE() << "a failing source looked like the end of the data";
    } catch (const ZException& e) {
      EXPECT_EQ(MessageOf(e), u"Error reading from file.");
      EXPECT_EQ(e.Code(), 256);
    }
  }
  // A source that fails at once fails the first line.
  MemorySource failing(bytes, 1024, 1024, 0);
  ZString line;
  EXPECT_THROW(ZCodec::UTF8()->ReadLine(failing, line), ZException);
}

// --- writing

TEST(ZCodecWriteLine, EndsWithALineFeedAlone) {
  struct Case {
    const ZCodec* codec;
    ZString text;
    Bytes bytes;
  };
  // The line feed is written in the codec's own width, two bytes for UTF-16. Characters the page
  // lacks are dropped here as in Encode, so U+0100 leaves no byte between 0x80 and 'x'.
  const Case cases[] = {
      {ZCodec::Ascii(), ZString("ab"), {'a', 'b', 0x0A}},
      {ZCodec::UTF8(), Text(u"\u00E9"), {0xC3, 0xA9, 0x0A}},
      {ZCodec::UTF8(), ZString(""), {0x0A}},
      {ZCodec::UTF16(), Text(u"\u20AC"), {0xAC, 0x20, 0x0A, 0x00}},
      {ZCodec::Find(ZString("windows-1252")), Text(u"\u20AC\u0100x"), {0x80, 'x', 0x0A}},
      {ZCodec::Find(ZString("IBM866")), Text(u"\u0410"), {0x80, 0x0A}},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    c.codec->WriteLine(sink, c.text);
    EXPECT_EQ(sink.All(), c.bytes) << NameOf(c.codec);
  }
}

TEST(ZCodecWriteText, HandsOnTheBlockWhenItHoldsItsSizeLessOne) {
  RecordingSink sink(8);
  ZCodec::Ascii()->WriteText(sink, ZString("abcdefghijklmnopqrst"));
  // A block of 8 is handed on at 7 bytes, so 20 characters split into 7, 7 and 6 pending.
  EXPECT_EQ(sink.writes, std::vector<Bytes>({Bytes({'a', 'b', 'c', 'd', 'e', 'f', 'g'}),
                                             Bytes({'h', 'i', 'j', 'k', 'l', 'm', 'n'})}));
  EXPECT_EQ(sink.pending, 6);
  ZCodec::Ascii()->WriteText(sink, ZString("u"));
  // Reaching 7 bytes does not trigger the write by itself. The full block goes out when the next
  // character needs room, which is why "v" causes the third write and leaves 1 pending.
  EXPECT_EQ(sink.pending, 7);
  EXPECT_EQ(sink.writes.size(), 2u);
  ZCodec::Ascii()->WriteText(sink, ZString("v"));
  EXPECT_EQ(sink.writes.size(), 3u);
  EXPECT_EQ(sink.pending, 1);

  // UTF-16 units hand on at size - 2.
  RecordingSink wide(8);
  ZCodec::UTF16()->WriteText(wide, ZString("abcde"));
  // At 8 - 2 = 6 bytes, three units go out; the other two of the five leave 4 bytes pending.
  EXPECT_EQ(wide.writes, std::vector<Bytes>({Bytes({'a', 0, 'b', 0, 'c', 0})}));
  EXPECT_EQ(wide.pending, 4);

  // Long texts through the default block: nothing lost, nothing reordered.
  RecordingSink big;
  std::u16string text;
  for (int i = 0; i < 5000; ++i) text += static_cast<char16_t>(u'a' + i % 26);
  ZCodec::UTF8()->WriteText(big, Text(text));
  // Checked before All, whose flush adds a shorter block: 5000 one-byte characters make four
  // writes of 1023 and leave 908 pending.
  for (const Bytes& w : big.writes) EXPECT_EQ(w.size(), 1023u);
  const Bytes all = big.All();
  EXPECT_EQ(std::u16string(all.begin(), all.end()), text);
}

TEST(ZCodecWriteText, BytesStayPendingWhenTheSinkFails) {
  RecordingSink sink(4, 0);
  ZCodec::Ascii()->WriteText(sink, ZString("abc"));
  EXPECT_THROW(ZCodec::Ascii()->WriteText(sink, ZString("d")), ZException);
  // The block is emptied only after a successful write, and the new character is not stored when
  // the write fails. The caller can therefore repeat "d" without losing "abc" or getting "d"
  // twice.
  EXPECT_EQ(sink.pending, 3);
  ZCodec::Ascii()->WriteText(sink, ZString("d"));
  EXPECT_EQ(sink.All(), Bytes({'a', 'b', 'c', 'd'}));
}

TEST(ZCodecWriteText, RoundTripsThroughReadLine) {
  const std::u16string lines[] = {u"plain", u"\u00E9t\u00E9 \u20AC", u"", u"\U0001F600 end"};
  for (const ZCodec* codec : {ZCodec::UTF8(), ZCodec::UTF16()}) {
    // Small, unequal sizes on the two sides make characters cross block edges at different places
    // when writing and reading. The sample lines hold no carriage return, line feed or zero, since
    // those would not survive line reading.
    RecordingSink sink(16);
    for (const std::u16string& line : lines) codec->WriteLine(sink, Text(line));
    MemorySource source(sink.All(), 5);
    EXPECT_EQ(ReadAll(codec, source), std::vector<std::u16string>(std::begin(lines), std::end(lines)));
  }
}

TEST(ZCodecRaise, NoMoreSourceData) {
  try {
    RaiseNoMoreSourceData();
  } catch (const ZException& e) {
    EXPECT_EQ(MessageOf(e), u"No more data in source stream.");
    EXPECT_EQ(e.Code(), 256);
    // Returning here keeps the failure below for a call that comes back without raising.
    return;
  }
  ADD_FAILURE() << "nothing was raised";
}

}  // namespace

}  // namespace codec_test
