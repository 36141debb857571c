/*
 * Exercises a resource library: a node tree that names resources, followed by one block of data
 * into which each item points by offset and size. Tests either put the stream together by hand
 * with LibraryBytes and AddItem, or fill a library through AddResource and save it, then load the
 * bytes and read the resources back. The hand-made streams allow sizes, offsets and attributes
 * that do not fit the data. Failures are compared by their exact text through Message, so
 * rewording an error breaks these tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "settings/ZResourceLibrary.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZFileStream.h"
#include "tests/support/TempFolder.h"

namespace resource_library_test {

namespace {

std::string Bytes(ZBlockStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Data()), static_cast<size_t>(s.GetSize()));
}

// Starts at the stream's present position. A result of zero or less ends the loop, so a read that
// reports failure this way looks like the end of the stream and shows up as a text that is too
// short.
std::string ReadAll(ZStream& stream) {
  std::string out;
  char piece[4096];
  for (;;) {
    const int64_t got = stream.Read(piece, sizeof piece);
    if (got <= 0) return out;
    out.append(piece, static_cast<size_t>(got));
  }
}

// Random bytes; compressible ones repeat a small alphabet.
ZString Text(const std::string& ascii) { return ZString(std::u16string(ascii.begin(), ascii.end())); }

// The sequence of std::mt19937 is fixed by the C++ standard, so a seed gives the same bytes on
// each run and platform. The compressible kind draws from the letters a to d, which carry two bits
// per byte and leave plenty of room to shrink.
std::string RandomBytes(size_t size, uint32_t seed, bool compressible) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(compressible ? 'a' + random() % 4 : random());
  return s;
}

// Gives the text of the ZException that action raises. When nothing is raised, a text comes back
// that matches no expected message, and code keeps the caller's value, which is why callers start
// it at -1. Other exception types pass through and fail the test. Narrowing to char is enough for
// the ASCII messages compared here.
std::string Message(const std::function<void()>& action, int32_t* code = nullptr) {
  try {
    action();
  } catch (const ZException& e) {
    if (code) *code = e.Code();
    const std::u16string text = e.Message().ToU16();
    return std::string(text.begin(), text.end());
  }
  return "(no exception)";
}

// Writes the lowest byte first: 258 gives 02 01 00 00. Going through uint32_t makes negative
// values shift in zeros, so -1 gives four FF bytes.
void PutInt32(std::string& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(static_cast<uint32_t>(v) >> (8 * i)));
}

// A library stream made by hand: header, the definition as plain ZBX (as
// the built-in library stores it), the data.
std::string LibraryBytes(const ZDataNode& definition, const std::string& data, int32_t reserved = 0) {
  ZBlockStream zbx;
  definition.SaveZbx(zbx, false);
  // Three 32-bit numbers make a header of 12 bytes, so the definition begins at byte 12 and the
  // data directly after it. The malformed-header test depends on this layout.
  std::string out;
  PutInt32(out, reserved);
  PutInt32(out, static_cast<int32_t>(zbx.GetSize()));
  PutInt32(out, static_cast<int32_t>(data.size()));
  return out + Bytes(zbx) + data;
}

// The offset counts from the start of the data and not of the stream: in "AAbbbc", offset 2 with
// size 3 is "bbb".
ZDataNode* AddItem(ZDataNode& list, const char* itemName, const char* id, int32_t offset, int32_t size) {
  ZDataNode* item = list.AppendSubItem(ZString(itemName));
  item->SetAttribute(ZHashedName("id"), ZVariant(id));
  item->SetAttribute(ZHashedName("offset"), ZVariant(offset));
  item->SetAttribute(ZHashedName("size"), ZVariant(size));
  return item;
}

// The stream ends with this call, so resources read later must come from data the library took
// over while loading.
void Load(ZResourceLibrary& library, const std::string& bytes) {
  ZBlockStream stream;
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  library.LoadFromStream(stream);
}

std::string Name(ZResourceLibrary& library, int32_t i) {
  const std::u16string n = library.ResourceAt(i).Name().ToU16();
  return std::string(n.begin(), n.end());
}

// The match on the item's name ignores case and needs the whole word as a prefix, so "Resource7"
// counts and "res" is too short. Skipped items take no index, which leaves the three resources at
// 0, 1 and 2.
TEST(ZResourceLibrary, ItemsWhoseNamesBeginWithResourceAreResources) {
  ZDataNode definition(ZString("resources"));
  ZDataNode* list = definition.AppendSubItem(ZString("resources"));
  AddItem(*list, "resource", "a", 0, 2);
  AddItem(*list, "Resource7", "b", 2, 3);
  AddItem(*list, "resourcefoo", "c", 5, 1);
  AddItem(*list, "res", "ignored", 0, 1);
  AddItem(*list, "other", "ignored", 0, 1);

  ZResourceLibrary library;
  Load(library, LibraryBytes(definition, "AAbbbc"));
  ASSERT_EQ(library.ResourceCount(), 3);
  EXPECT_EQ(Name(library, 0), "a");
  EXPECT_EQ(Name(library, 1), "b");
  EXPECT_EQ(Name(library, 2), "c");
  EXPECT_EQ(ReadAll(library.GetResource(ZString("b")).OpenStream()), "bbb");
  EXPECT_FALSE(library.HasResource(ZString("ignored")));
  EXPECT_FALSE(library.IsDataBorrowed());
}

// The library is a node itself, so the list it adds can be found as its sub-item. The three data
// bytes are kept although no resource points to them.
TEST(ZResourceLibrary, DefinitionWithoutResourcesGetsAnEmptyList) {
  ZDataNode definition(ZString("root"));
  definition.AppendSubItem(ZString("somethingelse"));
  ZResourceLibrary library;
  Load(library, LibraryBytes(definition, "xyz"));
  EXPECT_EQ(library.ResourceCount(), 0);
  ZDataNode* list = library.FindSubItem(ZString("resources"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->SubItems().Count(), 0);
  EXPECT_EQ(library.DataSize(), 3);
}

TEST(ZResourceLibrary, LookupIgnoresCaseAndTheFirstOfEqualNamesWins) {
  ZDataNode definition(ZString("resources"));
  ZDataNode* list = definition.AppendSubItem(ZString("resources"));
  AddItem(*list, "resource", "ZStyle", 0, 3);
  AddItem(*list, "resource", "zstyle", 3, 3);
  ZResourceLibrary library;
  Load(library, LibraryBytes(definition, "onetwo"));

  EXPECT_TRUE(library.HasResource(ZString("ZSTYLE")));
  // Both ids match this spelling. The first covers bytes 0 to 2, "one", and the second would have
  // given "two".
  EXPECT_EQ(ReadAll(library.GetResource(ZString("zStyle")).OpenStream()), "one");
  EXPECT_EQ(Message([&] { library.GetResource(ZString("missing")); }), "Cannot find requested resource (missing).");
}

TEST(ZResourceLibrary, CompressedResourceInflatesAndRefusesMemoryAccess) {
  const std::string text = RandomBytes(100000, 7, true);
  ZResourceLibrary library;
  library.AddResource(ZString("packed"), text.data(), static_cast<int64_t>(text.size()), true);
  library.AddResource(ZString("plain"), "raw", 3, false);

  ZResource& packed = library.GetResource(ZString("packed"));
  EXPECT_TRUE(packed.IsCompressed());
  // At two bits per letter, 100000 bytes can shrink to about 25000, so half the size is a wide
  // margin for the packed form.
  EXPECT_LT(packed.StoredSize(), static_cast<int64_t>(text.size()) / 2);
  // Every open starts from the beginning again, also after a partial read.
  char some[10];
  packed.OpenStream().Read(some, sizeof some);
  EXPECT_EQ(ReadAll(packed.OpenStream()), text);
  EXPECT_EQ(ReadAll(packed.OpenStream()), text);
  // A memory stream hands out the stored bytes directly, and here these are the packed ones, so
  // the call is refused rather than giving data the caller cannot use.
  EXPECT_EQ(Message([&] { packed.GetMemoryStream(); }), "Attempt to attach compressed resource using memory-stream.");

  ZBlockStream& plain = library.GetResource(ZString("plain")).GetMemoryStream();
  EXPECT_EQ(plain.GetPosition(), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.Data()), 3), "raw");
}

TEST(ZResourceLibrary, SaveAndReloadKeepNamesBytesAndCompression) {
  ZResourceLibrary library;
  const std::string a = RandomBytes(5000, 1, true), b = RandomBytes(3000, 2, false);
  library.AddResource(ZString("a"), a.data(), 5000, true);
  library.AddResource(ZString(u"b\u00e9"), b.data(), 3000, false);
  // A resource of size zero must keep its place in the list and open as an empty stream instead of
  // being dropped.
  library.AddResource(ZString("empty"), "", 0, false);

  ZBlockStream saved;
  library.SaveToStream(saved);
  const std::string bytes = Bytes(saved);
  ASSERT_GE(bytes.size(), 12u);
  // The first header field is the reserved number, which the library writes as zero.
  EXPECT_EQ(bytes.substr(0, 4), std::string(4, '\0'));

  ZResourceLibrary reloaded;
  Load(reloaded, bytes);
  ASSERT_EQ(reloaded.ResourceCount(), 3);
  EXPECT_EQ(reloaded.ResourceAt(1).Name().ToU16(), u"b\u00e9");
  EXPECT_TRUE(reloaded.ResourceAt(0).IsCompressed());
  EXPECT_FALSE(reloaded.ResourceAt(1).IsCompressed());
  EXPECT_EQ(ReadAll(reloaded.GetResource(ZString("a")).OpenStream()), a);
  // The name was stored with a small b, so this lookup also shows that folding of case still works
  // after a reload.
  EXPECT_EQ(ReadAll(reloaded.GetResource(ZString(u"B\u00e9")).OpenStream()), b);
  EXPECT_EQ(ReadAll(reloaded.GetResource(ZString("empty")).OpenStream()), "");
}

TEST(ZResourceLibrary, TwoHundredRealFilesReadBackByteForByte) {
  testsupport::TempFolder folder;
  std::vector<std::string> contents;
  ZResourceLibrary library;
  for (int i = 0; i < 200; ++i) {
    const std::string path = folder.Path("file" + std::to_string(i) + ".bin");
    // The sizes scatter below 20000: file 0 is empty, file 1 has 7919 bytes and file 3 has 23757 -
    // 20000 = 3757. Content shrinks well for each third file and compression is asked for on each
    // second one, so files 0 to 3 already cover the four combinations.
    contents.push_back(RandomBytes(static_cast<size_t>((i * 7919) % 20000), static_cast<uint32_t>(i), i % 3 == 0));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened again below.
    std::ofstream(path, std::ios::binary) << contents.back();
    ZFileStream file(Text(path), ZFileStream::kRead);
    const std::string read = ReadAll(file);
    library.AddResource(Text("file" + std::to_string(i)), read.data(), static_cast<int64_t>(read.size()), i % 2 == 0);
  }
  const std::string libraryPath = folder.Path("library.zrf");
  const ZString libraryText = Text(libraryPath);
  {
    // The extra scope ends the writer before the library file is opened for reading.
    ZFileStream out(libraryText, ZFileStream::kWrite | ZFileStream::kCreate);
    library.SaveToStream(out);
    out.Close();
  }

  ZResourceLibrary reloaded;
  reloaded.LoadFromFile(libraryText);
  ASSERT_EQ(reloaded.ResourceCount(), 200);
  for (int i = 0; i < 200; ++i) {
    ZResource& resource = reloaded.ResourceAt(i);
    EXPECT_EQ(resource.Name(), Text("file" + std::to_string(i)));
    EXPECT_EQ(resource.IsCompressed(), i % 2 == 0);
    EXPECT_EQ(ReadAll(resource.OpenStream()), contents[static_cast<size_t>(i)]) << "resource " << i;
  }
}

// Attached memory is read in place, so the block has to outlive the library. The inner scope
// destroys the library first, and only then are the lender's bytes compared.
TEST(ZResourceLibrary, AttachMemoryBorrowsTheBlockWithoutCopying) {
  ZResourceLibrary source;
  source.AddResource(ZString("zstyle"), "style sheet", 11, false);
  source.AddResource(ZString("packed"), "packed text packed text", 23, true);
  ZBlockStream saved;
  source.SaveToStream(saved);
  const std::string block = Bytes(saved);

  {
    ZResourceLibrary library;
    library.AttachMemory(block.data(), static_cast<int64_t>(block.size()));
    EXPECT_TRUE(library.IsDataBorrowed());
    ZBlockStream& style = library.GetResource(ZString("zstyle")).GetMemoryStream();
    // Equal content would not reveal a copy, so the address is checked: the resource's bytes must
    // lie inside the block itself.
    EXPECT_GE(style.Data(), reinterpret_cast<const uint8_t*>(block.data()));
    EXPECT_LT(style.Data(), reinterpret_cast<const uint8_t*>(block.data()) + block.size());
    EXPECT_EQ(ReadAll(style), "style sheet");
    EXPECT_EQ(ReadAll(library.GetResource(ZString("packed")).OpenStream()), "packed text packed text");

    // A reload replaces the borrowed data by the library's own copy.
    Load(library, block);
    EXPECT_FALSE(library.IsDataBorrowed());
    EXPECT_EQ(library.ResourceCount(), 2);
  }
  // The lender's bytes are untouched (the library never frees or writes them).
  EXPECT_EQ(block, Bytes(saved));
}

// A stream that only reads: it cannot tell its size.
class ReadOnlyStream : public ZStream {
 public:
  explicit ReadOnlyStream(std::string bytes) : bytes_(std::move(bytes)) {}
  // Gives fewer bytes than asked for near the end and 0 once everything is read, which ReadAll
  // takes as the end. For sizes of zero or more at_ cannot pass the length, so the subtraction
  // does not wrap.
  int64_t Read(void* buffer, int64_t size) override {
    const int64_t n = std::min<int64_t>(size, static_cast<int64_t>(bytes_.size() - at_));
    std::memcpy(buffer, bytes_.data() + at_, static_cast<size_t>(n));
    at_ += static_cast<size_t>(n);
    return n;
  }

 private:
  std::string bytes_;
  size_t at_ = 0;
};

TEST(ZResourceLibrary, MalformedHeadersAreRefusedBeforeAnythingIsAllocated) {
  ZDataNode definition(ZString("resources"));
  AddItem(*definition.AppendSubItem(ZString("resources")), "resource", "a", 0, 4);
  const std::string good = LibraryBytes(definition, "data");
  // Taking off the 12 header bytes and the 4 bytes of "data" leaves the size of the definition.
  const int32_t definitionSize = static_cast<int32_t>(good.size()) - 16;
  // Only the header is replaced. The definition and the data behind it stay as they are in good,
  // so a wrong size is the sole reason to refuse the result.
  auto withSizes = [&](int32_t defSize, int32_t dataSize) {
    std::string s;
    PutInt32(s, 0);
    PutInt32(s, defSize);
    PutInt32(s, dataSize);
    return s + good.substr(12);
  };
  const std::string readError = "Could not read the required data from stream.";
  const std::string negative = "Invalid file contents. The resource library gives a negative size.";
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  // The sizes miss narrowly: 11 bytes are one short of a header, definitionSize + 5 reaches one
  // byte past the 4 data bytes, and a data size of 5 is one more than there is.
  const Case cases[] = {
      {"empty", "", readError},
      {"short header", good.substr(0, 11), readError},
      {"definition beyond the end", withSizes(definitionSize + 5, 0), readError},
      {"data beyond the end", withSizes(definitionSize, 5), readError},
      {"huge data size", withSizes(definitionSize, 0x7fffffff), readError},
      {"negative definition size", withSizes(-1, 4), negative},
      {"negative data size", withSizes(definitionSize, -4), negative},
  };
  // Each case goes in by three ways: a stream that knows its size, attached memory, and a stream
  // where a shortfall only shows while reading. The message has to be the same for each.
  for (const Case& c : cases) {
    int32_t code = -1;
    ZResourceLibrary library;
    EXPECT_EQ(Message([&] { Load(library, c.bytes); }, &code), c.message) << c.what;
    EXPECT_EQ(code, 256) << c.what;
    EXPECT_EQ(Message([&] { library.AttachMemory(c.bytes.data(), static_cast<int64_t>(c.bytes.size())); }),
              c.message)
        << c.what << " (attached)";
    ReadOnlyStream unsized(c.bytes);
    EXPECT_EQ(Message([&] { library.LoadFromStream(unsized); }), c.message) << c.what << " (unsized stream)";
  }

  // The same good bytes load from a stream that cannot tell its size.
  ReadOnlyStream unsized(good);
  ZResourceLibrary library;
  library.LoadFromStream(unsized);
  EXPECT_EQ(ReadAll(library.GetResource(ZString("a")).OpenStream()), "data");
}

TEST(ZResourceLibrary, ResourcesOutsideTheDataOrWithoutAttributesAreRefused) {
  struct Case {
    int32_t offset;
    int32_t size;
    const char* missing;  // attribute left out
    std::string message;
  };
  const std::string outside = "Invalid file contents. Resource (bad) lies outside the library's data.";
  // The data has 8 bytes. Offset 4 with size 5 ends at 9, and offset 9 is past the end even with
  // nothing to read. Two values of 0x7fffffff would wrap to -2 if added in 32 bits and could then
  // pass for a valid end. The last three cases lie within the data, so the missing attribute alone
  // is to blame.
  const Case cases[] = {
      {4, 5, nullptr, outside},
      {9, 0, nullptr, outside},
      {-1, 2, nullptr, outside},
      {0, -1, nullptr, outside},
      {0x7fffffff, 0x7fffffff, nullptr, outside},
      {0, 1, "id", "Could not find required attribute (id)."},
      {0, 1, "offset", "Could not find required attribute (offset)."},
      {0, 1, "size", "Could not find required attribute (size)."},
  };
  for (const Case& c : cases) {
    ZDataNode definition(ZString("resources"));
    ZDataNode* list = definition.AppendSubItem(ZString("resources"));
    AddItem(*list, "resource", "good", 0, 8);
    ZDataNode* bad = AddItem(*list, "resource", "bad", c.offset, c.size);
    if (c.missing) bad->RemoveAttribute(ZHashedName(c.missing));
    // This item is valid, yet it must not appear: building stops at the bad one, so the count
    // below stays at 1.
    AddItem(*list, "resource", "after", 0, 1);
    ZResourceLibrary library;
    EXPECT_EQ(Message([&] { Load(library, LibraryBytes(definition, "12345678")); }), c.message)
        << c.offset << " " << c.size;
    // What was built before the failing item stays.
    ASSERT_EQ(library.ResourceCount(), 1);
    EXPECT_EQ(ReadAll(library.GetResource(ZString("good")).OpenStream()), "12345678");
  }
}

TEST(ZResourceLibrary, ADefinitionThatIsNoDocumentIsRefused) {
  std::string bytes;
  PutInt32(bytes, 0);
  PutInt32(bytes, 8);
  PutInt32(bytes, 0);
  bytes += "\x01\x02garbage";
  // Cuts the nine bytes just added to the eight the header announces. With 12 + 8 = 20 bytes the
  // sizes are right, and only the content can be the reason for refusal.
  bytes.resize(20);
  int32_t code = -1;
  ZResourceLibrary library;
  const std::string message = Message([&] { Load(library, bytes); }, &code);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix
  // and leaves the rest of the message open.
  EXPECT_EQ(message.rfind("Invalid file contents. ", 0), 0u) << message;
  EXPECT_EQ(code, 256);
  EXPECT_EQ(library.ResourceCount(), 0);
}

}  // namespace

}  // namespace resource_library_test
