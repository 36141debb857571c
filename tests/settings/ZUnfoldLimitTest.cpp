// Compressed documents from outside may unfold only so far beyond their
// stored size: crafted ones are refused fast and leave no memory behind,
// real ones load.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBase64.h"
#include "system/ZBlockStream.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZCompressedBomb.h"
#include "tests/support/ZResidentMemory.h"

namespace unfold_limit_test {

namespace {

using testsupport::CompressedRepeat;
using testsupport::ResidentBytes;

constexpr int64_t kMiB = int64_t{1} << 20;
// What a refused document may leave resident.
constexpr int64_t kResidentSlack = 16 * kMiB;

const std::string kZbxHead("\0ZBXXr\0", 7);
const std::string kTinyZbxNode("Xa\0/", 4);

ZBlockStream& Filled(ZBlockStream& stream, const std::string& bytes) {
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.Seek(0, kSeekStart);
  return stream;
}

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A large document as a plug-in with many modules writes it: modules with
// their parameters (many at round values), a few curves as float blobs.
void BuildModularState(ZDataNode& root, int32_t modules) {
  root.SetName(ZString("Solmerionsettings"));
  uint32_t x = 12345;
  auto next = [&x] {
    x = x * 1664525u + 1013904223u;
    return x >> 8;
  };
  const char* const names[] = {"Gain", "Mix", "Attack", "Release", "Threshold", "Ratio", "Knee", "Width",
                               "Depth", "Height", "Drive", "Tone", "Frequency", "Q", "Bypass", "Solo"};
  for (int32_t m = 0; m < modules; ++m) {
    ZDataNode* module = root.AppendSubItem(ZString("Module"));
    module->SetAttribute(ZHashedName("id"), ZVariant(int32_t{m}));
    module->SetAttribute(ZHashedName("type"), ZVariant(ZString("Dynamics")));
    for (int32_t p = 0; p < 40; ++p) {
      ZDataNode* parameter = module->AppendSubItem(ZString("Parameter"));
      parameter->SetAttribute(ZHashedName("name"), ZVariant(ZString(names[p % 16])));
      const bool atDefault = next() % 3 != 0;
      parameter->SetAttribute(ZHashedName("value"),
                              ZVariant(atDefault ? 0.5 : static_cast<double>(next() % 1000) / 1000.0));
    }
    std::vector<float> curve(64);
    for (float& point : curve) point = static_cast<float>(next() % 1000) / 1000.0f;
    module->AppendSubItem(ZString("Curve"))->SetBinaryValue(curve.data(), static_cast<int64_t>(curve.size() * 4), false);
  }
}

// The zlib stream really unfolds to the pattern: inflated piece by piece.
TEST(ZUnfoldLimitTest, CompressedRepeatIsOneValidZlibStream) {
  int64_t inflated = 0;
  const std::string stream = CompressedRepeat(kZbxHead, kTinyZbxNode, "~", 1024, &inflated);
  EXPECT_GT(inflated, 500 * static_cast<int64_t>(stream.size()));
  ZDataNode node;
  ZBlockStream in;
  // Without a stored size only the absolute caps hold: it loads.
  node.LoadFromStream(Filled(in, stream));
  EXPECT_EQ(node.Name().ToU16(), u"r");
  EXPECT_EQ(node.SubItems().Count(), (inflated - 8) / 4);
}

// A 68 KB chunk of tiny ZBX nodes (55 MB unfolded) once took 1.5 s and
// 953 MB of nodes (and left the node pool holding 892 MB); 1 MB of
// compressed zeros (828 MB unfolded) took 6.7 s. Each is refused now before
// it unfolds much, with a message that says why, and the memory it took is
// gone again. The times are printed, not checked.
TEST(ZUnfoldLimitTest, CompressedBombsAreRefusedFastAndLeaveNothingResident) {
  struct Case {
    const char* what;
    std::string bytes;
    const char16_t* reason;  // the message's start
  };
  const Case cases[] = {
      {"68 KB of ZBX nodes", CompressedRepeat(kZbxHead, kTinyZbxNode, "~", 68 << 10),
       u"Invalid file contents. The compressed document unfolds to more than "},
      {"68 KB of XML elements", CompressedRepeat("<r>", "<a/>", "</r>", 68 << 10),
       u"Invalid file contents. The compressed document unfolds to more than "},
      {"1 MB of zeros", CompressedRepeat(std::string(), std::string(1, '\0'), std::string(), kMiB),
       u"Invalid file contents. The data is in none of the stored forms of a settings document."},
      {"1 MB of blanks before a tag", CompressedRepeat(std::string(), " ", "<r/>", kMiB),
       u"Invalid file contents. The data is in none of the stored forms of a settings document."},
  };
  for (const Case& c : cases) {
    ZBlockStream stream;
    Filled(stream, c.bytes);
    ZDataNode node(ZString("keep"));
    node.SetAttribute(ZHashedName("old"), ZVariant(int32_t{1}));
    const int64_t before = ResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    try {
      node.LoadFromStream(stream, static_cast<int64_t>(c.bytes.size()));
      ADD_FAILURE() << c.what << " loaded";
    } catch (const ZException& e) {
      const std::u16string reason(c.reason);
      EXPECT_EQ(e.Message().ToU16().substr(0, reason.size()), reason) << c.what;
      EXPECT_EQ(e.Code(), 256) << c.what;
    }
    const double ms = MillisecondsSince(start);
    const int64_t after = ResidentBytes();
    std::printf("[ refusal ] %-28s %8zu stored bytes: %7.2f ms, resident %+.1f MiB\n", c.what, c.bytes.size(), ms,
                static_cast<double>(after - before) / static_cast<double>(kMiB));
    if (testsupport::kResidentMemoryShowsReleases) {
      EXPECT_LT(after - before, kResidentSlack) << c.what;
    }
    EXPECT_EQ(node.Attributes().Count(), 0) << c.what;
    EXPECT_EQ(node.SubItems().Count(), 0) << c.what;
  }
}

// A 204 KB chunk of one attribute that unfolds to 200 MB: refused once the
// loader has inflated the quarter of its 14 MB bound that it keeps (the
// stored bytes are measured then, not inflated further), in ZBX and XML;
// a document within its bound beyond that quarter still loads, inflated
// twice.
TEST(ZUnfoldLimitTest, ABombIsRefusedHavingInflatedOnlyTheKeptQuarterOfItsBound) {
  int32_t attribute = 200 << 20;
  const std::string zbxAttribute = kZbxHead.substr(0, 5) + std::string("Solmerionsettings\0APresetNameA\0u", 32) +
                                   std::string(reinterpret_cast<const char*>(&attribute), 4);
  const std::string bombs[] = {CompressedRepeat(zbxAttribute, "a", "~", 204 << 10),
                               CompressedRepeat("<Solmerionsettings PresetNameA=\"", "a", "\"/>", 204 << 10)};
  constexpr int64_t kPiece = 65536;
  for (const std::string& bomb : bombs) {
    const int64_t stored = static_cast<int64_t>(bomb.size());
    const int64_t bound = ZDocumentLimits::MaxUnfoldedBytes(stored);
    ZBlockStream stream;
    ZDataNode node;
    EXPECT_THROW(node.LoadFromStream(Filled(stream, bomb), stored), ZException);
    EXPECT_GT(ZDocumentLimits::LastInflatedBytes(), bound / 4);
    EXPECT_LE(ZDocumentLimits::LastInflatedBytes(), bound / 4 + kPiece);
  }

  // Sparse samples of about 21 times their stored size: past the kept
  // quarter, measured within the bound, inflated again whole.
  ZDataNode sparse(ZString("sparse"));
  std::vector<uint8_t> samples(size_t{4} << 20, 0);
  for (size_t i = 0; i < samples.size(); i += 48) samples[i] = static_cast<uint8_t>(i * 2654435761u >> 24);
  sparse.AppendSubItem(ZString("Samples"))->SetBinaryValue(samples.data(), static_cast<int64_t>(samples.size()), false);
  ZBlockStream packed;
  sparse.SaveZbx(packed, true);
  ZBlockStream plain;
  sparse.SaveZbx(plain, false);
  ASSERT_GT(plain.GetSize(), ZDocumentLimits::MaxUnfoldedBytes(packed.GetSize()) / 4);
  packed.Seek(0, kSeekStart);
  ZDataNode back;
  back.LoadFromStream(packed, packed.GetSize());
  EXPECT_EQ(sparse.Compare(back), 0);
  EXPECT_EQ(ZDocumentLimits::LastInflatedBytes(), 2 * plain.GetSize());
}

// The bound is on the ratio: the ZBX message names the numbers; a file is
// bounded by its own size.
TEST(ZUnfoldLimitTest, TheRatioBoundAppliesToChunksAndFilesAlike) {
  const std::string bomb = CompressedRepeat(kZbxHead, kTinyZbxNode, "~", 16 << 10);
  const int64_t stored = static_cast<int64_t>(bomb.size());
  const int64_t limit = ZDocumentLimits::MaxUnfoldedBytes(stored);
  EXPECT_EQ(limit, 64 * stored + kMiB);
  const std::string message = "Invalid file contents. The compressed document unfolds to more than " +
                              std::to_string(limit) + " bytes, over 64 times its " + std::to_string(stored) +
                              " stored bytes.";
  const std::u16string expected(message.begin(), message.end());
  ZDataNode node;
  ZBlockStream stream;
  try {
    node.LoadFromStream(Filled(stream, bomb), stored);
    ADD_FAILURE() << "the bomb loaded";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), expected);
  }

  testsupport::TempFolder folder;
  const std::string path = folder.Path("bomb.preset");
  std::ofstream(path, std::ios::binary).write(bomb.data(), stored);
  try {
    node.LoadFromFile(ZString(std::u16string(path.begin(), path.end())));
    ADD_FAILURE() << "the bomb loaded from a file";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), expected);
  }

  // As "$" + base64 the bound is the decoded bytes'.
  ZBlockStream raw;
  ZString text;
  Base64EncodeStream(Filled(raw, bomb), text, true, true);
  std::string ascii;
  for (char16_t ch : text.ToU16()) ascii += static_cast<char>(ch);
  try {
    ZBlockStream textStream;
    node.LoadFromStream(Filled(textStream, ascii), static_cast<int64_t>(ascii.size()));
    ADD_FAILURE() << "the bomb loaded as text";
  } catch (const ZException& e) {
    EXPECT_EQ(e.Message().ToU16(), expected);
  }
}

// Real documents compress 3 to 20 times and pass in every compressed form;
// one that compresses further passes when it unfolds to at most 1 MiB.
TEST(ZUnfoldLimitTest, RealDocumentsOfAnySizeStillLoad) {
  ZDataNode state;
  BuildModularState(state, 1200);
  struct Form {
    const char* what;
    bool xml;
  };
  for (const Form& form : {Form{"compressed ZBX", false}, Form{"compressed XML", true}}) {
    ZBlockStream plain, packed;
    if (form.xml) {
      state.SaveXml(plain, false);
      state.SaveXml(packed, true);
    } else {
      state.SaveZbx(plain, false);
      state.SaveZbx(packed, true);
    }
    const double ratio = static_cast<double>(plain.GetSize()) / static_cast<double>(packed.GetSize());
    std::printf("[ ratio   ] %-16s %9lld bytes unfold from %8lld: %.1f times\n", form.what,
                static_cast<long long>(plain.GetSize()), static_cast<long long>(packed.GetSize()), ratio);
    EXPECT_GT(plain.GetSize(), 2 * kMiB) << form.what;
    EXPECT_LT(ratio, ZDocumentLimits::kUnfoldRatio / 2.0) << form.what;
    packed.Seek(0, kSeekStart);
    ZDataNode back;
    back.LoadFromStream(packed, packed.GetSize());
    EXPECT_EQ(state.Compare(back), 0) << form.what;
  }

  // Sparse samples compress 16 to 64 times: more than the loader keeps
  // as it inflates, so it counts the rest and inflates again; it loads.
  {
    ZDataNode sparse(ZString("sparse"));
    std::vector<uint8_t> samples(size_t{4} << 20, 0);
    uint32_t x = 99;
    for (size_t i = 0; i < samples.size(); i += 48) {
      x = x * 1664525u + 1013904223u;
      samples[i] = static_cast<uint8_t>(x >> 24);
    }
    sparse.AppendSubItem(ZString("Samples"))
        ->SetBinaryValue(samples.data(), static_cast<int64_t>(samples.size()), false);
    ZBlockStream packed;
    sparse.SaveZbx(packed, true);
    const double ratio = static_cast<double>(samples.size()) / static_cast<double>(packed.GetSize());
    std::printf("[ ratio   ] sparse samples   %9zu bytes unfold from %8lld: %.1f times\n", samples.size(),
                static_cast<long long>(packed.GetSize()), ratio);
    ASSERT_GT(ratio, ZDocumentLimits::kUnfoldRatio / 4.0);
    ASSERT_LT(ratio, ZDocumentLimits::kUnfoldRatio * 0.9);
    ZDataNode back;
    packed.Seek(0, kSeekStart);
    back.LoadFromStream(packed, packed.GetSize());
    EXPECT_EQ(sparse.Compare(back), 0);
  }

  // A silent 900 KB blob compresses a thousand times and still unfolds
  // within the slack; at 3 MB it is refused unless no stored size is given.
  for (const int64_t blob : {900 << 10, 3 << 20}) {
    ZDataNode silent(ZString("silence"));
    const std::vector<uint8_t> zeros(static_cast<size_t>(blob), 0);
    silent.AppendSubItem(ZString("Samples"))->SetBinaryValue(zeros.data(), blob, false);
    ZBlockStream packed;
    silent.SaveZbx(packed, true);
    ZDataNode back;
    packed.Seek(0, kSeekStart);
    if (blob < kMiB) {
      back.LoadFromStream(packed, packed.GetSize());
      EXPECT_EQ(silent.Compare(back), 0);
    } else {
      EXPECT_THROW(back.LoadFromStream(packed, packed.GetSize()), ZException);
      packed.Seek(0, kSeekStart);
      back.LoadFromStream(packed);
      EXPECT_EQ(silent.Compare(back), 0);
    }
  }
}

// A document of half a million nodes within every cap loads; once it is
// gone the node pool's blocks are back with the system.
TEST(ZUnfoldLimitTest, ALargeDocumentLeavesNothingResidentOnceItIsGone) {
  std::string zbx = kZbxHead;
  for (int32_t i = 0; i < 500000; ++i) zbx += kTinyZbxNode;
  zbx += "~";
  const int64_t before = ResidentBytes();
  const int64_t blocksBefore = ZDataNodePool::Instance().BlockCount();
  {
    ZDataNode node;
    ZBlockStream stream;
    node.LoadFromStream(Filled(stream, zbx), static_cast<int64_t>(zbx.size()));
    ASSERT_EQ(node.SubItems().Count(), 500000);
    EXPECT_GT(ZDataNodePool::Instance().BlockCount(), blocksBefore + 32);
  }
  const int64_t after = ResidentBytes();
  std::printf("[ pool    ] resident %+.1f MiB after half a million nodes came and went\n",
              static_cast<double>(after - before) / static_cast<double>(kMiB));
  if (testsupport::kResidentMemoryShowsReleases) {
    EXPECT_LT(after - before, kResidentSlack);
  }
  EXPECT_LE(ZDataNodePool::Instance().UnusedBlockCount() * static_cast<int64_t>(ZRecordPool::kBlockBytes),
            ZRecordPool::kKeptUnusedBytes + static_cast<int64_t>(ZRecordPool::kBlockBytes));
}

}  // namespace

}  // namespace unfold_limit_test
