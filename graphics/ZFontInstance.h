// A font file opened with FreeType at one height and width, shared by
// reference count between the ZFont objects that ask for the same face,
// styles and size. Glyphs are rendered on demand into coverage masks and
// cached for the instance's life: characters 0 to 255 in a direct table,
// the others in 32 buckets (by the code's low five bits) kept sorted and
// bisected.
//
// The face part (ZFontFace) carries the effective styles: bold and italic
// that the file lacks are synthesised with a FreeType transform (a quarter
// of the height slant, a 1.25 horizontal stretch, advances included).
//
// Threads: the process-wide instance list and the reference counts of
// registered instances change under the framework's font lock; each glyph
// cache is guarded by the instance's own lock, held across a lookup and its
// load. Everything else runs on the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZArray.h"
#include "core/ZLock.h"
#include "graphics/ZFontFace.h"
#include "graphics/ZGlyph.h"
#include "core/ZBuffer.h"
#include "system/ZStream.h"

struct FT_FaceRec_;

class ZFontInstance : public ZFontFace {
 public:
  // Heights and widths beyond this, in pixels, are refused at once.
  static constexpr double kMaxPixelSize = 10000.0;

  ZFontInstance() = default;
  ~ZFontInstance() override;
  ZFontInstance(const ZFontInstance&) = delete;
  ZFontInstance& operator=(const ZFontInstance&) = delete;

  // Font files beyond this are refused before they are read: the largest
  // collections of a system's fonts take a few tens of MiB.
  static constexpr int64_t kMaxFileBytes = int64_t{256} << 20;

  // The whole file into memory, then OpenMemory; the path becomes the
  // instance's. The file is opened as one from outside
  // (ZFileStream::OpenRegularFile, bounded by kMaxFileBytes). Raises the
  // file stream's message or OpenMemory's.
  void OpenFile(const ZString& path);
  // Face 0 of the bytes, which must outlive the instance (fileBytes holds
  // them for OpenFile). Raises "Invalid file contents. Unknown font file
  // format." for data FreeType does not recognise and "Invalid file
  // contents. Invalid font file format." for other failures (code 256).
  void OpenMemory(const void* data, int64_t size);
  // Loads the whole stream into fileBytes and opens it.
  void OpenStream(ZStream& stream);
  // OpenFile without reading the file again: the file bytes another
  // instance read from it (its path) are shared, read-only, for as long as
  // either instance lives. The list's sizes of one face take this road.
  void OpenFileBytesOf(const ZFontInstance& sibling);
  // Whether the instance holds the bytes of its path's file (OpenFile).
  bool HoldsFileBytes() const { return fileBytes_ != nullptr && !path.IsEmpty(); }
  // Marks and transforms what the face lacks of the wanted styles.
  void Synthesize(bool wantBold, bool wantItalic);
  // A negative width (or height) asks for pixel sizes, else character sizes
  // in 26.6 at FreeType's default resolution. A refused height is retried
  // at 0.9 times itself until it is not above 1; then, and at once for a
  // size that is not finite or above kMaxPixelSize, raises "Unable to
  // accept required font size.".
  void SetSize(double height, double width);

  // Drops one reference; an unregistered instance is deleted at once, a
  // registered one with its last reference (under the font lock).
  void Release();
  // One more reference (under the font lock for a registered instance).
  void AddReference();
  int32_t ReferenceCount() const { return refCount_.load(std::memory_order_acquire); }
  bool IsRegistered() const { return registered_; }

  // The cached glyph of a character, loaded on first use; never null.
  // Takes the instance's lock.
  ZGlyph* GetGlyph(uint16_t character);
  // Looks the character up and renders it into the record (advance 0 and no
  // mask when the face lacks it or FreeType fails).
  void LoadGlyph(uint16_t character, ZGlyph& glyph);
  // Glyphs held in the hashed table (characters from 256 up).
  int32_t HashedGlyphCount() const { return hashedCount_; }

  bool HasFace() const { return face_ != nullptr; }
  FT_FaceRec_* Face() const { return face_; }
  double Height() const { return height_; }
  double Width() const { return width_; }
  int32_t Ascent() const { return ascent_; }
  int32_t Descent() const { return descent_; }
  int32_t LineHeight() const { return lineHeight_; }

  // --- the process-wide instance list (ZFontInstanceList.cpp)
  // Instances in the list.
  static int32_t InstanceCount();
  // The font engine's stop: deletes every listed instance whatever its
  // count.
  static void DeleteAll();
  // The number of engine stops so far. A font attached before the last one
  // holds no instance any more; a private instance opened before it has lost
  // its face with the FreeType library and only frees its own memory.
  static int64_t EngineEpoch();

 private:
  friend class ZFontFace;

  struct HashedGlyph {
    uint32_t character;
    ZGlyph* glyph;
  };
  using GlyphBucket = ZArray<HashedGlyph, 4>;
  static constexpr int32_t kBucketCount = 32;

  ZGlyph* FindOrAddHashed(uint16_t character);
  void FreeGlyphs();

  std::atomic<int32_t> refCount_{0};
  bool registered_ = false;
  FT_FaceRec_* face_ = nullptr;
  int64_t faceEpoch_ = 0;
  ZCriticalSection lock_;
  // The font file's bytes that the face reads; shared between the
  // instances of one file (a face at several sizes), never written.
  std::shared_ptr<const ZBuffer> fileBytes_;
  double height_ = 0.0;
  double width_ = 0.0;
  int32_t ascent_ = 0;
  int32_t descent_ = 0;
  int32_t lineHeight_ = 0;
  ZGlyph direct_[256];
  GlyphBucket* buckets_ = nullptr;
  int32_t hashedCount_ = 0;
};
