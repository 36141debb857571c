// Text codecs: UTF-16 texts to and from the bytes of one encoding.
//
// There are 31 codec objects for the life of the process, found by name
// with ZCodec::Find: ascii, UTF-8, UTF-16 little-endian (byte-order mark
// FF FE) and 28 single-byte code pages (core/ZCodePage.h). They hold no
// per-call state and are never deleted.
//
//   GetName       "ascii", "utf8", "utf16" or the code page's first name
//   Decode        bytes to a new text, up to the first zero byte (zero unit)
//   Encode        a text to a new owned block, optionally zero-terminated
//   ReadHeader    reads and checks the byte-order mark (UTF-16 only)
//   WriteHeader   writes the byte-order mark (UTF-16 only)
//   ReadLine      the next line from a ZCodecSource
//   WriteText     a text's bytes into a ZCodecSink
//   WriteLine     WriteText of the text and one line feed (no carriage return)
//
// Characters an encoding cannot hold: the code pages drop them, the ascii
// codec keeps their low eight bits (Encode folds accented letters to their
// base letter first, WriteText does not), UTF-8 drops lone surrogates.
//
// Line reading: carriage returns are dropped wherever they stand; a line
// feed or a zero character ends the line (true, also for an empty line);
// at the end of the data the characters collected form the last line (true
// when there is at least one, else false). A failure of the source is never
// taken for the end of the data: it passes to the caller, and the line then
// holds no more than some of what was read.
//
// The streams' ZReadBuffer and ZWriteBuffer (system/ZCodecLines.h) are the
// source and sink over a ZStream; this library sees only the two primitives
// below.
//
// Concurrency: every operation may run on any thread at once, except that a
// source or sink belongs to one caller at a time and ReleaseCaches must not
// overlap any use of the code pages. The first code-page lookup and the
// first encode with a code page take no lock. Not for the audio thread:
// results are allocated.
#pragma once

#include <cstdint>

#include "core/ZBuffer.h"
#include "core/ZCodePage.h"
#include "core/ZString.h"

// A byte block refilled from a source; what ZCodec::ReadLine reads from.
// Bytes 0..held-1 of the block are valid, position is the next unread one.
class ZCodecSource {
 public:
  // Blocks smaller than 2 bytes are made 2, so a UTF-16 unit always fits.
  explicit ZCodecSource(int32_t blockSize);
  ZCodecSource(const ZCodecSource&) = delete;
  ZCodecSource& operator=(const ZCodecSource&) = delete;

  // Reads up to size bytes into data; returns how many, below 1 at the end
  // of the data. A failure raises and must not look like the end.
  virtual int64_t ReadBytes(void* data, int64_t size) = 0;

  uint8_t* BlockData() { return block_.Data(); }
  int32_t BlockSize() const { return static_cast<int32_t>(block_.Size()); }

  int32_t held = 0;
  int32_t position = 0;

 protected:
  ~ZCodecSource() = default;

 private:
  ZBuffer block_;
};

// A byte block in front of a sink; what ZCodec::WriteText writes into.
// The owner hands the pending bytes on at the end (FlushPending).
class ZCodecSink {
 public:
  // Blocks smaller than 2 bytes are made 2.
  explicit ZCodecSink(int32_t blockSize);
  ZCodecSink(const ZCodecSink&) = delete;
  ZCodecSink& operator=(const ZCodecSink&) = delete;

  virtual void WriteBytes(const void* data, int64_t size) = 0;

  // Hands the pending bytes to WriteBytes; they stay pending if it raises.
  void FlushPending();
  // Stores bytes: before a byte is stored, pending bytes that fill the
  // block but its last byte (limit = size - 1) are handed on first.
  void Put(const uint8_t* bytes, int64_t count);
  // Stores 16-bit units low byte first, handing on at size - 2.
  void PutUnits(const char16_t* units, int32_t count);

  uint8_t* BlockData() { return block_.Data(); }
  int32_t BlockSize() const { return static_cast<int32_t>(block_.Size()); }

  int32_t pending = 0;

 protected:
  ~ZCodecSink() = default;

 private:
  ZBuffer block_;
};

class ZCodec {
 public:
  ZCodec(const ZCodec&) = delete;
  ZCodec& operator=(const ZCodec&) = delete;

  virtual ZString GetName() const = 0;
  virtual ZString Decode(const ZBuffer& bytes) const = 0;
  virtual ZBuffer Encode(const ZString& text, bool terminate) const = 0;
  // Nothing in the base. The UTF-16 codec takes two bytes (unread block
  // bytes first, then single-byte reads): fewer raise "Could not read the
  // required data from stream." (code 256), others than FF FE raise code 0.
  virtual void ReadHeader(ZCodecSource& source) const;
  // Nothing in the base. The UTF-16 codec hands on the pending bytes, then
  // FF and FE with one single-byte write each.
  virtual void WriteHeader(ZCodecSink& sink) const;
  // Replaces line with the next line; false only at the end of the data
  // with nothing read. A UTF-8 sequence does not continue across calls.
  virtual bool ReadLine(ZCodecSource& source, ZString& line) const = 0;
  // Failures of the sink pass to the caller; unsent bytes stay pending.
  virtual void WriteText(ZCodecSink& sink, const ZString& text) const = 0;
  void WriteLine(ZCodecSink& sink, const ZString& text) const;

  // An empty name gives the ascii codec; "utf8"/"utf-8" and "utf16"/
  // "utf-16" the Unicode codecs; any other name a code page's codec (the
  // name "ascii" is not among them). Names compare as whole texts ignoring
  // ASCII case and accents. An unknown name raises "No codec found for
  // encoding {0}." (code 0). Never null.
  static const ZCodec* Find(const ZString& name);
  static const ZCodec* Ascii();
  static const ZCodec* UTF8();
  static const ZCodec* UTF16();
  // True once a lookup has registered the code-page names.
  static bool CodePagesRegistered();
  // Forgets the code-page names and frees every built reverse table; the
  // next lookup or encode builds them again.
  static void ReleaseCaches();

 protected:
  ZCodec() = default;
  ~ZCodec() = default;
};

class ZCodecAscii final : public ZCodec {
 public:
  ZString GetName() const override;
  // Each byte widened by sign extension: 0xE9 reads as U+FFE9.
  ZString Decode(const ZBuffer& bytes) const override;
  // ZString::ToAnsiBuffer, always owned: a literal's bytes as they are,
  // else accented letters folded to their base letter, then the low byte.
  ZBuffer Encode(const ZString& text, bool terminate) const override;
  bool ReadLine(ZCodecSource& source, ZString& line) const override;
  // Each unit's low byte, no folding.
  void WriteText(ZCodecSink& sink, const ZString& text) const override;
};

class ZCodecUTF8 final : public ZCodec {
 public:
  ZString GetName() const override;
  // ConvertFromUTF8 and ConvertToUTF8.
  ZString Decode(const ZBuffer& bytes) const override;
  ZBuffer Encode(const ZString& text, bool terminate) const override;
  // The characters of Decode, byte by byte: U+0001 for a broken sequence
  // (the byte that broke it is read again), U+FEFF dropped, stray bytes
  // skipped; a sequence cut off by the end of the data gives nothing.
  bool ReadLine(ZCodecSource& source, ZString& line) const override;
  void WriteText(ZCodecSink& sink, const ZString& text) const override;
};

// Little-endian, no byte swapping.
class ZCodecUTF16 final : public ZCodec {
 public:
  ZString GetName() const override;
  // size / 2 units up to the first zero unit; a mark at the start is kept
  // as U+FEFF.
  ZString Decode(const ZBuffer& bytes) const override;
  ZBuffer Encode(const ZString& text, bool terminate) const override;
  void ReadHeader(ZCodecSource& source) const override;
  void WriteHeader(ZCodecSink& sink) const override;
  // A last odd byte at the end of the data is never part of a line.
  bool ReadLine(ZCodecSource& source, ZString& line) const override;
  void WriteText(ZCodecSink& sink, const ZString& text) const override;
};

class ZCodecCodePage final : public ZCodec {
 public:
  ZCodecCodePage() = default;
  void Bind(const ZCodePageTable& table) { page_.Bind(table); }
  const ZCodePage& Page() const { return page_; }

  ZString GetName() const override;
  ZString Decode(const ZBuffer& bytes) const override;
  // Builds the reverse table on first use; characters the page lacks are
  // dropped.
  ZBuffer Encode(const ZString& text, bool terminate) const override;
  bool ReadLine(ZCodecSource& source, ZString& line) const override;
  void WriteText(ZCodecSink& sink, const ZString& text) const override;
  void ReleaseReverseTable() { page_.ReleaseReverseTable(); }

 private:
  ZCodePage page_;
};

// Raises "No more data in source stream." (code 256).
[[noreturn]] void RaiseNoMoreSourceData();
