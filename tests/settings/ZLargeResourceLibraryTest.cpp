/*
 * Builds large resource libraries from files or from memory and reads them back through a file
 * mapping, a file stream or a memory stream. Build walks a definition tree, asks a source for each
 * node's bytes, writes the entries first and then the definition and a 28-byte trailer; reading
 * starts from that trailer and fetches entries by the start and size noted on their nodes. The
 * remaining tests damage the bytes, forge positions or let sources fail, and compare the exact
 * error messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/ZException.h"
#include "core/ZStringArray.h"
#include "settings/ZLargeResourceLibrary.h"
#include "settings/ZResourceSource.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBlockStream.h"
#include "system/ZFileStream.h"
#include "tests/support/TempFolder.h"

namespace large_resource_library_test {

namespace {

using Lib = ZLargeResourceLibrary;

// Widens each char to one UTF-16 unit, which is right for ASCII only; Ascii goes the other way and
// would cut larger units.
ZString Text(const std::string& ascii) { return ZString(std::u16string(ascii.begin(), ascii.end())); }

std::string Ascii(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}

// A read may return less than was asked for, so the loop goes on until a read yields zero or a
// negative count.
std::string ReadAll(ZStream& stream) {
  std::string out;
  char piece[4096];
  for (;;) {
    const int64_t got = stream.Read(piece, sizeof piece);
    if (got <= 0) return out;
    out.append(piece, static_cast<size_t>(got));
  }
}

std::string Bytes(ZBlockStream& s) {
  return std::string(reinterpret_cast<const char*>(s.Data()), static_cast<size_t>(s.GetSize()));
}

// The fixed seed gives the same bytes on each run. Compressible text uses just the letters a to d,
// about two bits of information per byte; otherwise all byte values occur and compression gains
// nothing.
std::string RandomBytes(size_t size, uint32_t seed, bool compressible) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(compressible ? 'a' + random() % 4 : random());
  return s;
}

// Turns a ZException into its text so that a test can compare it; other exception types pass
// through. The code is written only when something was thrown, which is why callers preset it to
// -1.
std::string Message(const std::function<void()>& action, int32_t* code = nullptr) {
  try {
    action();
  } catch (const ZException& e) {
    if (code) *code = e.Code();
    return Ascii(e.Message());
  }
  return "(no exception)";
}

int64_t Attribute(ZDataNode& node, const char* name) { return node.GetRequiredAttribute(ZHashedName(name)).GetInt64(); }

// OpenEntry hands over a stream that the caller must delete, hence the unique_ptr.
std::string ReadEntry(Lib& library, ZDataNode& item) {
  std::unique_ptr<ZResourceEntryStream> entry(library.OpenEntry(item));
  return ReadAll(*entry);
}

// Entries from memory: every node with the attribute "data" is one.
class MemorySource : public ZResourceSource {
 public:
  ZStream* Open(const ZString&, ZDataNode& item) override {
    static const ZHashedName kData("data");
    if (!item.HasAttribute(kData)) return nullptr;
    auto stream = std::make_unique<ZBlockStream>();
    // GetAttribute is given no name and relies on the HasAttribute call above having found "data",
    // so the two must stay together.
    const std::string bytes = Ascii(item.GetAttribute().GetString());
    stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing left the position at the end; without the seek the builder would read an empty
    // entry.
    stream->Seek(0, kSeekStart);
    return stream.release();
  }
};

// 200 files on disk, some in a sub-folder, some compressible, two empty.
class ZLargeResourceLibraryFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    mkdir(folder_.Path("sub").c_str(), 0700);
    for (int i = 0; i < 200; ++i) {
      // Every fifth file goes to the sub-folder, 40 in all. Files 0 and 1 are empty, and file 2
      // gets 209458 % 40000 = 9458 bytes. Even numbers hold compressible text, odd ones random
      // bytes.
      const std::string name = (i % 5 == 0 ? "sub/file" : "file") + std::to_string(i) + ".preset";
      const size_t size = i < 2 ? 0 : static_cast<size_t>((i * 104729) % 40000);
      contents_[name] = RandomBytes(size, static_cast<uint32_t>(i), i % 2 == 0);
      std::ofstream(folder_.Path(name), std::ios::binary) << contents_[name];
    }
  }

  // A definition of every file: those in the sub-folder under a "dir" item.
  void Describe(ZDataNode& root) {
    // The folder exists on disk, and that makes AddFileItem produce a "dir" item. Files below it
    // keep their whole relative path, such as "sub/file5.preset", so nesting does not change where
    // their bytes are looked up.
    ZDataNode* dir = Lib::AddFileItem(Text(folder_.Path("sub")), root);
    EXPECT_EQ(dir->Name(), "dir");
    for (const auto& [name, bytes] : contents_)
      Lib::AddFileItem(Text(name), name.rfind("sub/", 0) == 0 ? *dir : root);
  }

  // Every "file" item read back through the library and compared.
  void ExpectAllEntries(Lib& library) {
    int files = 0;
    ZDataNodeIterator walk;
    walk.Start(library);
    while (walk.Next()) {
      ZDataNode& item = *walk.Current();
      if (!(item.Name() == "file")) continue;
      ++files;
      const std::string name = Ascii(item.GetRequiredAttribute(ZHashedName("path")).GetString());
      // The attribute holds the original length, also when the entry is stored compressed.
      EXPECT_EQ(Attribute(item, "filesize"), static_cast<int64_t>(contents_[name].size())) << name;
      EXPECT_EQ(ReadEntry(library, item), contents_[name]) << name;
    }
    // Guards against a walk that skips items: the comparisons above would pass without having run.
    EXPECT_EQ(files, 200);
  }

  ZString Output() const { return Text(folder_.Path("backup.zlr")); }

  void BuildFile(int32_t flags) {
    ZDataNode definition(ZString("backup"));
    Describe(definition);
    ZFileStream out(Output(), ZFileStream::kWrite | ZFileStream::kCreate);
    ZResourceFileSource source;
    Lib::Build(Text(folder_.Root()), definition, out, source, flags);
    // The output must be closed before a test opens the same path for reading.
    out.Close();
  }

  testsupport::TempFolder folder_;
  std::map<std::string, std::string> contents_;
};

TEST_F(ZLargeResourceLibraryFiles, EveryFlagCombinationReadsBackByteForByte) {
  const int32_t flagSets[] = {
      0,
      Lib::kCompressEntries | Lib::kSerialBuild,
      Lib::kCompressEntries,
      Lib::kCompressEntries | Lib::kCompressDefinition | Lib::kBzip2,
      Lib::kCompressEntries | Lib::kCompressDefinition | Lib::kScramble,
      Lib::kCompressEntries | Lib::kBzip2 | Lib::kSerialBuild,
      Lib::kCompressDefinition | Lib::kScramble | Lib::kSerialBuild,
  };
  for (int32_t flags : flagSets) {
    SCOPED_TRACE("flags " + std::to_string(flags));
    BuildFile(flags);
    Lib library;
    library.Open(Output());
    EXPECT_TRUE(library.IsMapped());
    // The trailer keeps the build flags unchanged, even kSerialBuild, which concerns only how the
    // file was made.
    EXPECT_EQ(library.StoredFlags(), flags);
    EXPECT_EQ(library.Name(), "backup");
    ExpectAllEntries(library);
  }
}

TEST_F(ZLargeResourceLibraryFiles, UncompressedEntriesLieOneAfterAnotherAsStored) {
  BuildFile(0);
  Lib library;
  library.Open(Output());
  std::vector<std::pair<int64_t, int64_t>> spans;
  ZDataNodeIterator walk;
  walk.Start(library);
  while (walk.Next())
    if (walk.Current()->Name() == "file")
      spans.emplace_back(Attribute(*walk.Current(), "filestart"), Attribute(*walk.Current(), "filesize"));
  // Empty entries share their start with the entry that follows. Sorting pairs puts the smaller
  // size first at equal starts, so the chain check below still holds for them.
  std::sort(spans.begin(), spans.end());
  int64_t next = 0;
  int64_t total = 0;
  for (const auto& [start, size] : spans) {
    EXPECT_EQ(start, next);
    next = start + size;
    total += size;
  }
  // Nothing but the entries lies before the definition.
  std::ifstream file(folder_.Path("backup.zlr"), std::ios::binary | std::ios::ate);
  const int64_t fileSize = static_cast<int64_t>(file.tellg());
  // The file ends with a 16-byte digest, 8 bytes of definition size and 4 bytes of flags, so the
  // size begins 12 bytes before the end.
  file.seekg(fileSize - 12);
  uint8_t sizeBytes[8];
  file.read(reinterpret_cast<char*>(sizeBytes), 8);
  uint64_t definitionSize = 0;
  // The size is stored with its lowest byte first, so it is put together from the last byte down.
  for (int i = 7; i >= 0; --i) definitionSize = definitionSize << 8 | sizeBytes[i];
  // Taking away the 28 trailer bytes and the definition must leave exactly the sum of the entry
  // sizes, without padding or headers.
  EXPECT_EQ(total, fileSize - 28 - static_cast<int64_t>(definitionSize));
}

TEST_F(ZLargeResourceLibraryFiles, ParallelBuildPlacesEveryEntryAtItsOwnBytes) {
  // Without kSerialBuild the entries are compressed by tasks that may finish in any order.
  BuildFile(Lib::kCompressEntries);
  Lib library;
  library.Open(Output());
  // Each entry's compressed bytes begin at its own start and no two entries
  // share a start, whatever order the tasks finished in.
  std::vector<int64_t> starts;
  ZDataNodeIterator walk;
  walk.Start(library);
  while (walk.Next())
    if (walk.Current()->Name() == "file") starts.push_back(Attribute(*walk.Current(), "filestart"));
  std::sort(starts.begin(), starts.end());
  // After sorting, equal starts would be neighbours. Even the two empty files need starts of their
  // own here, so their compressed form must take up some bytes.
  EXPECT_EQ(std::adjacent_find(starts.begin(), starts.end()), starts.end());
  EXPECT_EQ(starts.front(), 0);
  ExpectAllEntries(library);
}

TEST_F(ZLargeResourceLibraryFiles, ReadingThroughAFileStreamWithoutMapping) {
  BuildFile(Lib::kCompressEntries | Lib::kBzip2);
  // Entries are later read from this stream, so it is declared before the library and destroyed
  // after it.
  ZFileStream file(Output(), ZFileStream::kRead);
  Lib library;
  library.ReadDefinition(file);
  EXPECT_FALSE(library.IsMapped());
  ExpectAllEntries(library);
}

TEST_F(ZLargeResourceLibraryFiles, AMissingSourceFileFailsTheBuild) {
  // Runs once with plain and once with compressed entries, because both ways of building have to
  // report the file by name.
  for (int32_t flags : {0, static_cast<int32_t>(Lib::kCompressEntries)}) {
    ZDataNode definition(ZString("backup"));
    Describe(definition);
    Lib::AddFileItem(ZString("does-not-exist"), definition);
    ZBlockStream out;
    ZResourceFileSource source;
    int32_t code = -1;
    const std::string message =
        Message([&] { Lib::Build(Text(folder_.Root()), definition, out, source, flags); }, &code);
    EXPECT_NE(message.find("does-not-exist"), std::string::npos) << message;
    EXPECT_EQ(code, 257);
  }
}

// A stream that fails after a few bytes.
class FailingStream : public ZStream {
 public:
  int64_t Read(void* buffer, int64_t size) override {
    // The first read delivers up to 10 bytes and the next one throws, so the failure comes in the
    // middle of an entry, after the stream was opened successfully.
    if (served_) throw ZException(ZString("Disk went away."), 256);
    served_ = true;
    std::memset(buffer, 'x', static_cast<size_t>(std::min<int64_t>(size, 10)));
    return std::min<int64_t>(size, 10);
  }

 private:
  bool served_ = false;
};

class FailingSource : public ZResourceSource {
 public:
  ZStream* Open(const ZString&, ZDataNode& item) override {
    if (item.Name() == "bad") return new FailingStream;
    // The root is neither "bad" nor "good" and gets null, which makes it a node without an entry.
    return item.Name() == "good" ? memory_.Open(ZString(), item) : nullptr;
  }
  MemorySource memory_;
};

TEST(ZLargeResourceLibrary, AFailingTaskFailsTheParallelBuild) {
  ZDataNode definition(ZString("root"));
  // The failing entry is number 100 of 150, with good ones before and after it. An exception
  // raised inside a task has to reach the caller of Build with its own message.
  for (int i = 0; i < 150; ++i)
    definition.AppendSubItem(ZString(i == 100 ? "bad" : "good"))->SetAttribute(ZHashedName("data"), ZVariant("abc"));
  ZBlockStream out;
  FailingSource source;
  EXPECT_EQ(Message([&] { Lib::Build(ZString(), definition, out, source, Lib::kCompressEntries); }), "Disk went away.");
  EXPECT_EQ(Message([&] { Lib::Build(ZString(), definition, out, source, 0); }), "Disk went away.");
}

// The definition is not const because Build notes "filestart" and "filesize" on its nodes; tests
// rely on that when they compare it with what was read.
std::string BuildInMemory(ZDataNode& definition, int32_t flags) {
  ZBlockStream out;
  MemorySource source;
  Lib::Build(ZString(), definition, out, source, flags);
  return Bytes(out);
}

// The stream belongs to the caller and has to outlive the library, which reads its entries from
// it.
Lib& Read(Lib& library, ZBlockStream& stream, const std::string& bytes) {
  stream.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  library.ReadDefinition(stream);
  return library;
}

TEST(ZLargeResourceLibrary, ARootWithASourceIsAnEntryVisitedFirst) {
  ZDataNode definition(ZString("root"));
  definition.SetAttribute(ZHashedName("data"), ZVariant("root bytes"));
  definition.AppendSubItem(ZString("child"))->SetAttribute(ZHashedName("data"), ZVariant("child bytes"));
  const std::string bytes = BuildInMemory(definition, 0);
  EXPECT_EQ(Attribute(definition, "filestart"), 0);
  // The root is written first and "root bytes" has 10 characters, so the child starts at 10.
  EXPECT_EQ(Attribute(*definition.FindSubItem(ZString("child")), "filestart"), 10);

  ZBlockStream stream;
  Lib library;
  Read(library, stream, bytes);
  EXPECT_EQ(ReadEntry(library, library), "root bytes");
  EXPECT_EQ(ReadEntry(library, *library.FindSubItem(ZString("child"))), "child bytes");
}

TEST(ZLargeResourceLibrary, AChangedDefinitionByteIsReportedAsCorrupt) {
  const int32_t flagSets[] = {0, Lib::kCompressDefinition, Lib::kCompressDefinition | Lib::kBzip2,
                              Lib::kCompressDefinition | Lib::kScramble};
  for (int32_t flags : flagSets) {
    ZDataNode definition(ZString("root"));
    for (int i = 0; i < 20; ++i)
      definition.AppendSubItem(ZString("item"))->SetAttribute(ZHashedName("data"), ZVariant("entry"));
    const std::string good = BuildInMemory(definition, flags);
    // None of the flag sets compresses entries, so the 20 entries of 5 bytes take up exactly the
    // first 100 bytes.
    const size_t definitionStart = 20 * 5;
    const size_t definitionEnd = good.size() - 28;
    ASSERT_GT(definitionEnd, definitionStart);
    {
      ZBlockStream stream;
      Lib library;
      Read(library, stream, good);
      EXPECT_EQ(library.Compare(definition), 0);
    }
    // Every byte of the definition part and of the digest. The digest covers
    // the definition before its second compression, so a changed byte of a
    // compressed part that the decompressor never uses (bzip2 keeps coding
    // tables that no symbol selects) may leave the definition as it was;
    // what must never happen is a different definition read without a
    // complaint.
    int reported = 0;
    // Goes through the definition and the 16 digest bytes after it, but leaves out the size and
    // flags at the very end.
    for (size_t at = definitionStart; at < definitionEnd + 16; ++at) {
      std::string bad = good;
      // Flipping all eight bits guarantees that the byte really changes.
      bad[at] = static_cast<char>(bad[at] ^ 0xFF);
      ZBlockStream stream;
      Lib library;
      int32_t code = -1;
      const std::string message = Message([&] { Read(library, stream, bad); }, &code);
      if (message == "(no exception)") {
        // An uncompressed definition has no unused bytes, so there each change must be reported.
        ASSERT_NE(flags & Lib::kCompressDefinition, 0) << "byte " << at;
        EXPECT_EQ(library.Compare(definition), 0) << "flags " << flags << " byte " << at;
        continue;
      }
      ++reported;
      ASSERT_EQ(message, "Resource library file is corrupt.") << "flags " << flags << " byte " << at;
      EXPECT_EQ(code, 256);
    }
    // Keeps the exception above from hiding a broken check: for a definition part of 200 bytes,
    // more than 180 changes must be reported.
    EXPECT_GT(reported, static_cast<int>(definitionEnd - definitionStart) * 9 / 10) << "flags " << flags;
  }
}

// Builds the 28 trailer bytes by hand: 16 filler bytes in the digest's place, then size and flags
// with the lowest byte first. A size of 2097153 becomes 01 00 20 00 and four zero bytes.
std::string Trailer(uint64_t definitionSize, int32_t flags) {
  std::string s(16, '\0');
  for (int i = 0; i < 8; ++i) s.push_back(static_cast<char>(definitionSize >> (8 * i)));
  for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>(static_cast<uint32_t>(flags) >> (8 * i)));
  return s;
}

TEST(ZLargeResourceLibrary, UntrustedTrailersAreRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  // The limit is 2 MiB, so 2097153 is one byte too many. A size of 51 exceeds the 50 bytes before
  // the trailer, and the huge value must be printed as unsigned. Cutting one byte leaves 27, too
  // few for a trailer.
  const Case cases[] = {
      {"too large", std::string(100, 'x') + Trailer(2097153, 0),
       "Invalid large resource library format (incorrect definition size 2097153)."},
      {"larger than the file", std::string(50, 'x') + Trailer(51, 0),
       "Invalid large resource library format (incorrect definition size 51)."},
      {"huge", Trailer(~uint64_t{0}, 0),
       "Invalid large resource library format (incorrect definition size 18446744073709551615)."},
      {"shorter than the trailer", Trailer(0, 0).substr(1), "Could not read the required data from stream."},
      {"empty definition", Trailer(0, 0), "Resource library file is corrupt."},
      {"compressed garbage", std::string(40, 'x') + Trailer(40, Lib::kCompressDefinition),
       "Resource library file is corrupt."},
  };
  for (const Case& c : cases) {
    ZBlockStream stream;
    Lib library;
    EXPECT_EQ(Message([&] { Read(library, stream, c.bytes); }), c.message) << c.what;
  }
}

TEST(ZLargeResourceLibrary, EntriesOutsideTheEntriesPartAreRefused) {
  ZDataNode definition(ZString("root"));
  definition.AppendSubItem(ZString("real"))->SetAttribute(ZHashedName("data"), ZVariant("0123456789"));
  struct Case {
    int64_t start;
    int64_t size;
  };
  // The entries part is the 10 bytes of "real". Start 5 with size 6 ends at 11, one past it, and
  // start 11 is refused even for an empty entry.
  const Case cases[] = {{1000000, 1}, {-1, 1}, {0, -1}, {5, 6}, {0, 11}, {11, 0}};
  for (const Case& c : cases) {
    ZDataNode* forged = definition.AppendSubItem(ZString("forged"));
    // Forged nodes have no "data", so the source returns null for them and Build leaves these
    // attributes as they were set.
    forged->SetAttribute(ZHashedName("filestart"), ZVariant(c.start));
    forged->SetAttribute(ZHashedName("filesize"), ZVariant(c.size));
  }
  definition.AppendSubItem(ZString("bare"));
  const std::string bytes = BuildInMemory(definition, 0);

  ZBlockStream stream;
  Lib library;
  Read(library, stream, bytes);
  EXPECT_EQ(ReadEntry(library, *library.FindSubItem(ZString("real"))), "0123456789");
  ZSubItemIterator forged;
  forged.Start(library, ZString("forged"));
  int n = 0;
  while (forged.Next()) {
    EXPECT_EQ(Message([&] { library.OpenEntry(*forged.Current()); }), "Resource library file is corrupt.") << n;
    ++n;
  }
  // Makes sure the loop met all six forged nodes and did not pass by finding none.
  EXPECT_EQ(n, 6);
  EXPECT_EQ(Message([&] { library.OpenEntry(*library.FindSubItem(ZString("bare"))); }),
            "Could not find required attribute (filestart).");
}

TEST(ZLargeResourceLibrary, TheBuilderRefusesADefinitionTheReaderWouldRefuse) {
  // Random bytes do not compress: the definition part stays over 2 MiB.
  const std::string big = RandomBytes(2200000, 3, false);
  ZDataNode definition(ZString("root"));
  definition.SetBinaryValue(big.data(), static_cast<int64_t>(big.size()), false);
  definition.AppendSubItem(ZString("entry"))->SetAttribute(ZHashedName("data"), ZVariant("bytes"));
  for (int32_t flags : {0, static_cast<int32_t>(Lib::kCompressDefinition | Lib::kBzip2)}) {
    ZBlockStream out;
    MemorySource source;
    const std::string message = Message([&] { Lib::Build(ZString(), definition, out, source, flags); });
    // Only the beginning is compared, since the size named in the message depends on the flags.
    EXPECT_EQ(message.rfind("The resource library's definition is too large (", 0), 0u) << message;
    // The entries went out, but no definition part and no trailer.
    EXPECT_EQ(out.GetSize(), 5);
  }

  // Just under the limit the file is written and reads back.
  const std::string fits = RandomBytes(2000000, 4, false);
  definition.SetBinaryValue(fits.data(), static_cast<int64_t>(fits.size()), false);
  const std::string bytes = BuildInMemory(definition, 0);
  ZBlockStream stream;
  Lib library;
  Read(library, stream, bytes);
  EXPECT_EQ(ReadEntry(library, *library.FindSubItem(ZString("entry"))), "bytes");
}

TEST(ZLargeResourceLibrary, OpenReportsFilesThatCannotBeMapped) {
  testsupport::TempFolder folder;
  const std::string empty = folder.Path("empty");
  std::ofstream(empty).close();
  Lib library;
  // A file of length zero opens but cannot be mapped, so its message differs from that of a
  // missing file.
  EXPECT_EQ(Message([&] { library.Open(Text(empty)); }), "Could not create file mapping for " + empty + ".");
  const std::string missing = folder.Path("missing");
  EXPECT_EQ(Message([&] { library.Open(Text(missing)); }), "Could not open file " + missing + " for mapping.");
  EXPECT_FALSE(library.IsMapped());
}

TEST(ZLargeResourceLibrary, AMultiMegabyteLibraryIsReadThroughTheMapping) {
  testsupport::TempFolder folder;
  const std::string big = RandomBytes(size_t{6} << 20, 11, false);
  std::ofstream(folder.Path("big.bin"), std::ios::binary) << big;
  std::ofstream(folder.Path("small.txt"), std::ios::binary) << "small";
  ZDataNode definition(ZString("backup"));
  Lib::AddFileItem(ZString("big.bin"), definition);
  Lib::AddFileItem(ZString("small.txt"), definition);
  {
    ZFileStream out(Text(folder.Path("backup.zlr")), ZFileStream::kWrite | ZFileStream::kCreate);
    ZResourceFileSource source;
    Lib::Build(Text(folder.Root()), definition, out, source, Lib::kCompressDefinition);
    out.Close();
  }
  struct stat info {};
  ASSERT_EQ(stat(folder.Path("backup.zlr").c_str(), &info), 0);
  // The flags compress the definition only; a file larger than 6 MiB confirms that the big entry
  // was stored whole.
  EXPECT_GT(info.st_size, int64_t{6} << 20);

  Lib library;
  library.Open(Text(folder.Path("backup.zlr")));
  EXPECT_TRUE(library.IsMapped());
  ASSERT_EQ(library.SubItems().Count(), 2);
  // The second entry first: entries are read where they lie, in any order.
  EXPECT_EQ(ReadEntry(library, *library.SubItems().At(1)), "small");
  EXPECT_EQ(ReadEntry(library, *library.SubItems().At(0)), big);
  library.Close();
  EXPECT_FALSE(library.IsMapped());
  EXPECT_EQ(library.SubItems().Count(), 2);  // the definition stays
}

TEST(ZLargeResourceLibrary, FileItemsAreFilesOrFolders) {
  testsupport::TempFolder folder;
  ZDataNode root(ZString("root"));
  ZStringArray paths;
  paths.Add(Text(folder.Root()));
  // A path that is no existing folder becomes a "file" item, even when nothing is there.
  paths.Add(Text(folder.Path("nothing-here")));
  Lib::AddFileItems(paths, root);
  ASSERT_EQ(root.SubItems().Count(), 2);
  EXPECT_EQ(root.SubItems().At(0)->Name(), "dir");
  EXPECT_EQ(root.SubItems().At(1)->Name(), "file");
  EXPECT_EQ(Ascii(root.SubItems().At(1)->GetRequiredAttribute(ZHashedName("path")).GetString()),
            folder.Path("nothing-here"));

  // srcpath wins over path; the root and other names are no entries.
  std::ofstream(folder.Path("real"), std::ios::binary) << "real bytes";
  ZDataNode* item = root.SubItems().At(1);
  // The item's path leads to nothing, so the stream can only open if srcpath is used, taken
  // relative to the given root.
  item->SetAttribute(ZHashedName("srcpath"), ZVariant("real"));
  ZResourceFileSource source;
  std::unique_ptr<ZStream> stream(source.Open(Text(folder.Root()), *item));
  ASSERT_TRUE(stream);
  EXPECT_EQ(ReadAll(*stream), "real bytes");
  EXPECT_EQ(source.Open(Text(folder.Root()), root), nullptr);
  EXPECT_EQ(source.Open(Text(folder.Root()), *root.SubItems().At(0)), nullptr);
}

}  // namespace

}  // namespace large_resource_library_test
