#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ZPluginTestSupport.h"
#include "ZRecordingHost.h"
#include "gui/ZEnableableControl.h"
#include "params/ZPercentParameter.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZParameterLock.h"
#include "settings/ZSettingsNode.h"
#include "system/ZBase64.h"
#include "system/ZBlockStream.h"
#include "tests/support/ZCompressedBomb.h"
#include "tests/support/ZResidentMemory.h"

namespace state_chunk_test {

namespace {

constexpr int32_t kParameters = 6;

// Values that only a binary form keeps to the bit.
const double kOddValues[kParameters] = {1.0 / 3.0, 0.1 + 0.2, 0.7071067811865476, 1e-9, 0.999999999999, 0.5};
// The XML text form writes doubles with 12 significant digits: values
// within that come back to the bit.
const double kTextValues[kParameters] = {0.125, 0.3, 0.707106781187, 1e-9, 0.999999999999, 0.5};

ZPluginCreationRecord Record(const char* name) {
  return ZPluginCreationRecord{nullptr, ZOwnedText(name), ZString()};
}

class ZButton : public ZEnableableControl {
 public:
  void SetEnabled(bool on) override { enabled = on ? 1 : 0; }
  int enabled = -1;
};

// Six stored parameters with the default 0.5; on request its state grows a
// branch deeper than any reader accepts.
class ZChunkPlugin : public ZAudioPlugin {
 public:
  explicit ZChunkPlugin(const char* name = "My Plug-in 2!") : ZAudioPlugin(Record(name)) {}
  void DefineParameters() override {
    for (int32_t i = 0; i < kParameters; ++i) {
      ZPercentParameter& p = values[i];
      p.Value().SetRange(0.0, 1.0);
      p.Value().SetDefault(0.5);
      p.Value().StoreRaw(0.5);
      const std::string name = "Value " + std::to_string(i);
      const std::string id = "v" + std::to_string(i);
      p.InitContinuous(this, ZOwnedText(name.c_str()), ZOwnedText(id.c_str()), ZString());
    }
    ZAudioPlugin::DefineParameters();
  }
  void Store(const ZStoreContext& context) override {
    ZAudioPlugin::Store(context);
    if (context.IsSaving() && failStore) throw ZException(ZString("A sub-object could not store itself."));
    if (context.IsSaving() && nestTooDeep) {
      ZDataNode* node = context.node;
      for (int32_t depth = 0; depth < ZDocumentLimits::kMaxDepth + 10; ++depth) node = node->AppendSubItem(ZString("Deeper"));
    }
  }
  uint32_t CurrentTick() const override { return tick; }

  // Values and processing values, as after a committed change.
  void Set(const double (&v)[kParameters]) {
    for (int32_t i = 0; i < kParameters; ++i) SetOne(i, v[i]);
  }
  void SetOne(int32_t i, double v) {
    values[i].SetNormalized(v);
    values[i].SetProcessingNormalized(v);
  }
  // An edit from the editor.
  void Edit(int32_t i, double v) {
    SetOne(i, v);
    ParameterEdited(RowOf(i), v);
  }
  int32_t RowOf(int32_t i) { return FindRowOfParameter(&values[i]); }

  ZPercentParameter values[kParameters];
  bool nestTooDeep = false;
  bool failStore = false;
  uint32_t tick = 100000;
};

// A plug-in attached to a recording host, as an adapter holds it.
struct ZAttached {
  explicit ZAttached(const char* name = "My Plug-in 2!") : plugin(new ZChunkPlugin(name)) {
    host.AttachPlugin(plugin, ZString("VST"));
    plugin->SetUndoControls(&undo, &redo);
  }
  ~ZAttached() { plugin->SetUndoControls(nullptr, nullptr); }

  ZButton undo, redo;
  ZChunkPlugin* plugin;  // owned by the host interface
  ZRecordingHost host;
};

// Bit for bit, the processing values included.
void ExpectValues(ZChunkPlugin& plugin, const double (&v)[kParameters], const char* what) {
  for (int32_t i = 0; i < kParameters; ++i) {
    const double value = plugin.values[i].GetNormalized();
    const double processing = plugin.values[i].Processing();
    EXPECT_EQ(std::memcmp(&value, &v[i], sizeof(double)), 0) << what << " value " << i << ": " << value;
    EXPECT_EQ(std::memcmp(&processing, &v[i], sizeof(double)), 0) << what << " processing " << i;
  }
}

ZBuffer Bytes(ZBlockStream& stream) {
  ZBuffer bytes;
  bytes.Resize(stream.GetSize());
  if (stream.GetSize() > 0) std::memcpy(bytes.Data(), stream.Data(), static_cast<size_t>(stream.GetSize()));
  return bytes;
}

ZBuffer Bytes(const std::string& text) {
  ZBuffer bytes;
  bytes.Resize(static_cast<int64_t>(text.size()));
  if (!text.empty()) std::memcpy(bytes.Data(), text.data(), text.size());
  return bytes;
}

ZBuffer Bytes(const ZString& text) {
  std::string ascii;
  for (char16_t c : text.ToU16()) ascii += static_cast<char>(c);
  return Bytes(ascii);
}

ZBuffer SaveOf(ZChunkPlugin& plugin) {
  ZBlockStream out;
  EXPECT_TRUE(plugin.SaveChunk(out));
  return Bytes(out);
}

std::unique_ptr<ZDataNode> Parse(const ZBuffer& chunk) {
  auto node = std::make_unique<ZDataNode>();
  ZBlockStream stream;
  stream.AttachBuffer(chunk);
  node->LoadFromStream(stream);
  return node;
}

class ZXmlChunks {
 public:
  ZXmlChunks() { ZDataNode::SetZbxDisabled(true); }
  ~ZXmlChunks() { ZDataNode::SetZbxDisabled(false); }
};

TEST(ZStateChunk, RoundTripRestoresEveryParameterBitForBitInBothForms) {
  for (const bool xml : {false, true}) {
    const char* what = xml ? "XML" : "ZBX";
    std::unique_ptr<ZXmlChunks> textForm(xml ? new ZXmlChunks() : nullptr);
    const double(&values)[kParameters] = xml ? kTextValues : kOddValues;
    ZAttached source;
    source.plugin->Set(values);
    const ZBuffer chunk = SaveOf(*source.plugin);
    ASSERT_GE(chunk.Size(), 5) << what;
    const std::string start(reinterpret_cast<const char*>(chunk.Data()), 5);
    if (xml)
      EXPECT_EQ(start, "<?xml") << what;
    else
      EXPECT_EQ(start.substr(0, 4), std::string("\0ZBX", 4)) << what;
    // The root is named by the letters and digits of the plug-in's name.
    EXPECT_EQ(Parse(chunk)->Name().ToU16(), u"MyPlugin2settings") << what;
    EXPECT_EQ(source.plugin->GetChunkRootName().ToU16(), u"MyPlugin2settings");

    ZAttached target;
    ASSERT_TRUE(target.plugin->LoadChunk(chunk)) << what;
    ExpectValues(*target.plugin, values, what);
    // What a load changes reaches the host, and nothing counts as an edit.
    EXPECT_FALSE(target.host.sent.empty()) << what;
    EXPECT_EQ(target.plugin->UndoHistory().Count(), 0) << what;
  }
}

TEST(ZStateChunk, EveryStoredFormAndAnyRootNameLoads) {
  ZAttached source;
  source.plugin->Set(kTextValues);
  const std::unique_ptr<ZDataNode> document = Parse(SaveOf(*source.plugin));

  struct Form {
    const char* what;
    ZBuffer bytes;
  };
  std::vector<Form> forms;
  {
    ZBlockStream s;
    document->SaveXml(s, false);
    forms.push_back({"XML text", Bytes(s)});
  }
  {
    ZBlockStream s;
    document->SaveXml(s, true);
    forms.push_back({"zlib XML", Bytes(s)});
  }
  {
    ZBlockStream s;
    document->SaveZbx(s, true);
    forms.push_back({"zlib ZBX", Bytes(s)});
  }
  forms.push_back({"$ and base64 of zlib ZBX", Bytes(document->SaveToText())});
  {
    ZBlockStream s;
    document->SaveXml(s, false);
    ZString text;
    Base64EncodeStream(s, text, true, true);
    forms.push_back({"$ and base64 of XML", Bytes(text)});
  }
  {
    ZDataNode renamed;
    renamed.Assign(*document);
    renamed.SetName(ZString("SomeOtherPluginsettings"));
    ZBlockStream s;
    renamed.SaveZbx(s, false);
    forms.push_back({"another root name", Bytes(s)});
  }
  for (const Form& form : forms) {
    ZAttached target;
    EXPECT_TRUE(target.plugin->LoadChunk(form.bytes)) << form.what;
    ExpectValues(*target.plugin, kTextValues, form.what);
  }
}

TEST(ZStateChunk, BytesThatAreNoWholeDocumentKeepTheStateAndFail) {
  ZAttached source;
  source.plugin->Set(kOddValues);
  const ZBuffer good = SaveOf(*source.plugin);
  std::string truncated(reinterpret_cast<const char*>(good.Data()), static_cast<size_t>(good.Size() / 2));
  std::string nested = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  for (int32_t i = 0; i < ZDocumentLimits::kMaxDepth + 20; ++i) nested += "<a>";
  for (int32_t i = 0; i < ZDocumentLimits::kMaxDepth + 20; ++i) nested += "</a>";

  struct Case {
    const char* what;
    ZBuffer bytes;
    const char16_t* reason;  // the message after the blank line; null: any
    int64_t maxBytes;        // the readers' size limit during the load; 0: default
  };
  const Case cases[] = {
      {"empty", ZBuffer(), u"Could not read the required data from stream.", 0},
      {"plain text", Bytes(std::string("hello, host")),
       u"Invalid file contents. The data is in none of the stored forms of a settings document.", 0},
      {"half a ZBX document", Bytes(truncated), nullptr, 0},
      {"$ and no base64 document", Bytes(std::string("$!!!!")), nullptr, 0},
      // The XML reader refuses it, and the loader then finds no other form.
      {"nested too deeply", Bytes(nested),
       u"Invalid file contents. The data is in none of the stored forms of a settings document.", 0},
      {"larger than the readers accept", ZBuffer(good), nullptr, 16},
  };
  const double before[kParameters] = {0.125, 0.25, 0.375, 0.625, 0.75, 0.875};
  for (const Case& c : cases) {
    ZAttached target;
    target.plugin->Set(before);
    // An undo step exists and must stay.
    target.plugin->Edit(0, 0.0625);
    ASSERT_EQ(target.plugin->UndoHistory().Count(), 1) << c.what;
    double expected[kParameters];
    std::copy(std::begin(before), std::end(before), expected);
    expected[0] = 0.0625;

    ZMessageCapture messages;
    if (c.maxBytes > 0) ZDocumentLimits::Set(c.maxBytes, 0);
    const bool loaded = target.plugin->LoadChunk(c.bytes);
    ZDocumentLimits::Set(0, 0);
    EXPECT_FALSE(loaded) << c.what;
    ExpectValues(*target.plugin, expected, c.what);
    EXPECT_EQ(target.plugin->UndoHistory().Count(), 1) << c.what;
    EXPECT_EQ(target.undo.enabled, 1) << c.what;
    ASSERT_EQ(ZMessageCapture::Messages().size(), 1u) << c.what;
    const std::u16string& shown = ZMessageCapture::Messages()[0];
    const std::u16string head = u"Error loading plugin settings for My Plug-in 2!.\n\n";
    EXPECT_EQ(shown.substr(0, head.size()), head) << c.what;
    EXPECT_GT(shown.size(), head.size()) << c.what;
    if (c.reason != nullptr) {
      EXPECT_EQ(shown.substr(head.size()), std::u16string(c.reason)) << c.what;
    }
  }
}

// A 68 KB chunk of tiny ZBX nodes (55 MB unfolded, millions of nodes and
// over a gigabyte of them if it were read), and a megabyte of compressed
// zeros (828 MB), are refused with the loading message before they unfold
// much: the state and the undo history stay, and the
// memory the load took is back. A real chunk of a few megabytes, compressed,
// still loads. The refusal times are printed, not checked.
TEST(ZStateChunk, ACompressedChunkThatUnfoldsFarBeyondItsSizeIsRefused) {
  struct Case {
    const char* what;
    std::string bytes;
    const char16_t* reason;
  };
  const Case cases[] = {
      {"68 KB of tiny ZBX nodes",
       testsupport::CompressedRepeat(std::string("\0ZBXXr\0", 7), std::string("Xa\0/", 4), "~", 68 << 10),
       u"Invalid file contents. The compressed document unfolds to more than "},
      {"1 MB of compressed zeros", testsupport::CompressedRepeat(std::string(), std::string(1, '\0'), std::string(), 1 << 20),
       u"Invalid file contents. The data is in none of the stored forms of a settings document."},
  };
  const double before[kParameters] = {0.125, 0.25, 0.375, 0.625, 0.75, 0.875};
  for (const Case& c : cases) {
    ZAttached target;
    target.plugin->Set(before);
    target.plugin->Edit(0, 0.0625);
    double expected[kParameters];
    std::copy(std::begin(before), std::end(before), expected);
    expected[0] = 0.0625;
    const ZBuffer chunk = Bytes(c.bytes);

    ZMessageCapture messages;
    const int64_t resident = testsupport::ResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(target.plugin->LoadChunk(chunk)) << c.what;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const int64_t grown = testsupport::ResidentBytes() - resident;
    std::printf("[ refusal ] %-26s %8lld bytes: %7.2f ms, resident %+.1f MiB\n", c.what,
                static_cast<long long>(chunk.Size()), ms, static_cast<double>(grown) / (1 << 20));
    if (testsupport::kResidentMemoryShowsReleases) {
      EXPECT_LT(grown, int64_t{16} << 20) << c.what;
    }
    ExpectValues(*target.plugin, expected, c.what);
    EXPECT_EQ(target.plugin->UndoHistory().Count(), 1) << c.what;
    ASSERT_EQ(ZMessageCapture::Messages().size(), 1u) << c.what;
    const std::u16string head = u"Error loading plugin settings for My Plug-in 2!.\n\n" + std::u16string(c.reason);
    EXPECT_EQ(ZMessageCapture::Messages()[0].substr(0, head.size()), head) << c.what;
  }

  // A real state with a few megabytes of module settings, compressed.
  ZAttached source;
  source.plugin->Set(kOddValues);
  const std::unique_ptr<ZDataNode> document = Parse(SaveOf(*source.plugin));
  ZDataNode* modules = document->AppendSubItem(ZString("Modules"));
  for (int32_t m = 0; m < 50000; ++m) {
    ZDataNode* module = modules->AppendSubItem(ZString("Module"));
    module->SetAttribute(ZHashedName("id"), ZVariant(int32_t{m}));
    module->SetAttribute(ZHashedName("Gain"), ZVariant(static_cast<double>(m % 997) / 997.0));
    module->SetAttribute(ZHashedName("Mix"), ZVariant(0.5));
    module->SetAttribute(ZHashedName("Name"), ZVariant(ZString("Dynamics")));
  }
  ZBlockStream packed;
  document->SaveZbx(packed, true);
  ZAttached target;
  EXPECT_TRUE(target.plugin->LoadChunk(Bytes(packed))) << "a large compressed state";
  ExpectValues(*target.plugin, kOddValues, "a large compressed state");
}

// A stream that takes no bytes.
class ZRefusingStream : public ZStream {
 public:
  void Write(const void*, int64_t) override { throw ZException(ZString("The disk is full.")); }
};

TEST(ZStateChunk, AFailingSaveReportsItAndHandsOverNoBytes) {
  struct Case {
    const char* what;
    bool nestTooDeep;
    bool failStore;
    bool refusingStream;
    const char16_t* reason;
  };
  const Case cases[] = {
      {"the writer refuses the document", true, false, false, nullptr},
      {"the plug-in's store fails part way", false, true, false, u"A sub-object could not store itself."},
      {"the host's stream refuses the bytes", false, false, true, u"The disk is full."},
  };
  for (const Case& c : cases) {
    ZAttached source;
    source.plugin->Set(kOddValues);
    source.plugin->nestTooDeep = c.nestTooDeep;
    source.plugin->failStore = c.failStore;
    ZMessageCapture messages;
    ZBlockStream memory;
    ZRefusingStream refusing;
    ZStream& out = c.refusingStream ? static_cast<ZStream&>(refusing) : memory;
    EXPECT_FALSE(source.plugin->SaveChunk(out)) << c.what;
    EXPECT_EQ(memory.GetSize(), 0) << c.what;
    ASSERT_EQ(ZMessageCapture::Messages().size(), 1u) << c.what;
    const std::u16string& shown = ZMessageCapture::Messages()[0];
    const std::u16string head = u"Error saving plugin settings for My Plug-in 2!.\n\n";
    EXPECT_EQ(shown.substr(0, head.size()), head) << c.what;
    if (c.reason != nullptr) {
      EXPECT_EQ(shown.substr(head.size()), std::u16string(c.reason)) << c.what;
    }
    // The plug-in is unchanged and saves again once the cause is gone.
    source.plugin->nestTooDeep = false;
    source.plugin->failStore = false;
    ZBlockStream again;
    EXPECT_TRUE(source.plugin->SaveChunk(again)) << c.what;
    EXPECT_GT(again.GetSize(), 0) << c.what;
  }
}

TEST(ZStateChunk, ALoadRecordsNoUndoStepAndEmptiesTheHistory) {
  ZAttached source;
  source.plugin->Set(kOddValues);
  const ZBuffer chunk = SaveOf(*source.plugin);

  ZAttached target;
  ZChunkPlugin& plugin = *target.plugin;
  plugin.Edit(1, 0.9);
  plugin.tick += 3000;
  plugin.Edit(1, 0.8);
  ASSERT_EQ(plugin.UndoHistory().Count(), 2);
  ASSERT_EQ(target.undo.enabled, 1);

  ASSERT_TRUE(plugin.LoadChunk(chunk));
  EXPECT_EQ(plugin.UndoHistory().Count(), 0);
  EXPECT_EQ(plugin.UndoHistory().Position(), 0);
  EXPECT_EQ(target.undo.enabled, 0);
  EXPECT_EQ(target.redo.enabled, 0);
  EXPECT_TRUE(plugin.IsRoot);
  plugin.Undo();
  ExpectValues(plugin, kOddValues, "undo after a load");

  // The next edit is undoable again, back to the loaded value.
  plugin.tick += 3000;
  plugin.Edit(1, 0.05);
  EXPECT_EQ(plugin.UndoHistory().Count(), 1);
  plugin.Undo();
  ExpectValues(plugin, kOddValues, "undo of the first edit after a load");
}

// The audio thread works as the host's would (it only ever tries the
// processing lock) while the host's state thread saves and loads chunks.
// The plug-in's parameter lock comes through every load with its link and
// its captures all released.
TEST(ZStateChunk, StateCallsOnAnotherThreadWhileTheAudioThreadRuns) {
  ZAttached attached;
  ZChunkPlugin& plugin = *attached.plugin;
  const int32_t lockedRow = plugin.RowOf(5);
  auto* lock = new ZParameterLock(plugin);
  plugin.ParameterLockObject.reset(lock);
  lock->Enabled = true;
  ASSERT_TRUE(lock->AddLink(lockedRow));

  // Two states to alternate between, both with the lock in them.
  const double first[kParameters] = {0.1, 0.2, 0.3, 0.4, 0.45, 0.6};
  const double second[kParameters] = {0.9, 0.8, 0.7, 0.65, 0.55, 0.35};
  plugin.Set(first);
  const ZBuffer chunkA = SaveOf(plugin);
  plugin.Set(second);
  const ZBuffer chunkB = SaveOf(plugin);
  const double locked = 0.015625;
  plugin.SetOne(5, locked);

  std::atomic<bool> stateDone{false};
  std::atomic<int64_t> processed{0};
  std::atomic<int64_t> passedThrough{0};
  std::atomic<int32_t> failures{0};
  std::thread audio([&] {
    while (!stateDone.load() || processed.load() == 0) {
      if (plugin.ProcessingLock().Lock(false, 1, false)) {
        // A block reads the processing values under the lock.
        double sum = 0.0;
        for (int32_t i = 0; i < kParameters; ++i) sum += plugin.values[i].Processing();
        if (!std::isfinite(sum)) failures.fetch_add(1);
        plugin.ProcessingLock().Unlock(1);
        processed.fetch_add(1);
      } else {
        passedThrough.fetch_add(1);
      }
      std::this_thread::yield();
    }
  });
  std::thread state([&] {
    for (int32_t i = 0; i < 60; ++i) {
      ZBlockStream out;
      if (!plugin.SaveChunk(out)) failures.fetch_add(1);
      if (!plugin.LoadChunk(i % 2 == 0 ? chunkA : chunkB)) failures.fetch_add(1);
    }
    stateDone.store(true);
  });
  state.join();
  audio.join();

  EXPECT_EQ(failures.load(), 0);
  EXPECT_GT(processed.load(), 0);
  // The last load was chunk B: a state brings back every value it stored,
  // the locked one too (locks hold against presets).
  ExpectValues(plugin, second, "after the loads");
  ASSERT_EQ(plugin.GetParameterLock(), lock);
  EXPECT_TRUE(lock->Enabled);
  EXPECT_EQ(lock->CaptureCount(), 0);
  ASSERT_EQ(lock->Links().size(), 1u);
  EXPECT_TRUE(lock->Links()[0].validTarget);
  EXPECT_EQ(lock->Links()[0].targetIndex, lockedRow);
  // No lock is left held: another thread gets each of them at once.
  bool free[3] = {false, false, false};
  std::thread probe([&] {
    ZLock* locks[3] = {&plugin.ProcessingLock(), &plugin.SettingsLock(), &plugin.ParameterLock()};
    for (int i = 0; i < 3; ++i) {
      free[i] = locks[i]->Lock(false, 1, false);
      if (free[i]) locks[i]->Unlock(1);
    }
  });
  probe.join();
  EXPECT_TRUE(free[0] && free[1] && free[2]);
}

}  // namespace

}  // namespace state_chunk_test
