// The codec interface: lookup by name, the code-page registry, and the
// byte blocks that line reading and buffered writing go through.
#include "core/ZCodec.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZStringArray.h"
#include "core/ZStringMap.h"

namespace {

using CodecRegistry = ZStringMap<const ZCodec*>;

// The ascii and Unicode codecs hold nothing: constant objects, ready before
// any static initialiser runs.
constinit const ZCodecAscii kAsciiCodec{};
constinit const ZCodecUTF8 kUTF8Codec{};
constinit const ZCodecUTF16 kUTF16Codec{};

// The code-page codecs and their name registry, made on the first lookup
// that needs them (thread-safe static initialisation) and freed at exit.
// The registry itself is published through an atomic pointer so that it
// can be emptied and rebuilt without a lock.
struct CodePageState {
  CodePageState() {
    for (int i = 0; i < kCodePageCount; ++i) codecs[i].Bind(kCodePageTables[i]);
  }
  ~CodePageState() { delete registry.exchange(nullptr, std::memory_order_acq_rel); }

  ZCodecCodePage codecs[kCodePageCount];
  std::atomic<CodecRegistry*> registry{nullptr};
};

CodePageState& CodePages() {
  static CodePageState state;
  return state;
}

// Every page's names in page order. Two threads registering at once each
// build a map; one is published and the other dropped.
const CodecRegistry& Registry() {
  CodePageState& state = CodePages();
  CodecRegistry* current = state.registry.load(std::memory_order_acquire);
  if (current) return *current;
  auto built = std::make_unique<CodecRegistry>();
  for (int i = 0; i < kCodePageCount; ++i)
    for (const char* const* name = kCodePageTables[i].names; *name; ++name) built->Add(ZString(*name), &state.codecs[i]);
  if (state.registry.compare_exchange_strong(current, built.get(), std::memory_order_acq_rel,
                                             std::memory_order_acquire))
    return *built.release();
  return *current;
}

bool IsName(const ZString& name, const char* candidate) { return ZCompareTextNoCase(name, ZString(candidate)) == 0; }

}  // namespace

// --- source and sink blocks

ZCodecSource::ZCodecSource(int32_t blockSize) { block_.Resize(std::max(blockSize, 2)); }

ZCodecSink::ZCodecSink(int32_t blockSize) { block_.Resize(std::max(blockSize, 2)); }

void ZCodecSink::FlushPending() {
  if (pending <= 0) return;
  WriteBytes(block_.Data(), pending);
  pending = 0;
}

void ZCodecSink::Put(const uint8_t* bytes, int64_t count) {
  const int32_t limit = BlockSize() - 1;
  while (count > 0) {
    if (pending > 0 && pending >= limit) FlushPending();
    // From an empty block the first byte is always stored.
    const int32_t room = pending == 0 ? std::max(limit, 1) : limit - pending;
    const int32_t take = static_cast<int32_t>(std::min<int64_t>(count, room));
    std::copy(bytes, bytes + take, block_.Data() + pending);
    pending += take;
    bytes += take;
    count -= take;
  }
}

void ZCodecSink::PutUnits(const char16_t* units, int32_t count) {
  const int32_t limit = BlockSize() - 2;
  uint8_t* data = block_.Data();
  for (int32_t i = 0; i < count; ++i) {
    if (pending > 0 && pending >= limit) FlushPending();
    data[pending] = static_cast<uint8_t>(units[i]);
    data[pending + 1] = static_cast<uint8_t>(units[i] >> 8);
    pending += 2;
  }
}

// --- the interface

void ZCodec::ReadHeader(ZCodecSource&) const {}

void ZCodec::WriteHeader(ZCodecSink&) const {}

void ZCodec::WriteLine(ZCodecSink& sink, const ZString& text) const {
  ZString line(text);
  line.Append(ZString(u"\n"));
  WriteText(sink, line);
}

const ZCodec* ZCodec::Find(const ZString& name) {
  if (name.IsEmpty()) return &kAsciiCodec;
  if (IsName(name, "utf8") || IsName(name, "utf-8")) return &kUTF8Codec;
  if (IsName(name, "utf16") || IsName(name, "utf-16")) return &kUTF16Codec;
  if (const ZCodec* codec = Registry().Find(name)) return codec;
  throw ZException::FromFormatter(ZString(), ZFormatter(ZString("No codec found for encoding {0}.")).AddString(name),
                                  kErrorGeneral);
}

const ZCodec* ZCodec::Ascii() { return &kAsciiCodec; }
const ZCodec* ZCodec::UTF8() { return &kUTF8Codec; }
const ZCodec* ZCodec::UTF16() { return &kUTF16Codec; }

bool ZCodec::CodePagesRegistered() { return CodePages().registry.load(std::memory_order_acquire) != nullptr; }

void ZCodec::ReleaseCaches() {
  CodePageState& state = CodePages();
  delete state.registry.exchange(nullptr, std::memory_order_acq_rel);
  for (ZCodecCodePage& codec : state.codecs) codec.ReleaseReverseTable();
}

void RaiseNoMoreSourceData() { throw ZException(ZString("No more data in source stream."), kErrorReadWrite); }
