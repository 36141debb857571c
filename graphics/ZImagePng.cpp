// PNG reading and writing on libpng 1.6.
//
// libpng reports errors by longjmp. The functions that arm setjmp
// (PngDecodeRows, PngEncodeRows) hold no object with a destructor and call
// nothing that throws: they return false after a jump, and their callers
// destroy the libpng structures and raise. Everything that must outlive a
// jump (the structures, the row buffer) sits in a state record owned by the
// caller.
#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZImageInput.h"
#include "system/ZFileStream.h"
#include "system/ZStream.h"

namespace {

// libpng's own default side limit; the pixel count is capped separately.
constexpr png_uint_32 kPngSideLimit = 1000000;
// The most libpng may keep of one ancillary chunk (text, profiles, unknown
// chunks) or its decompressed contents, and the most it may claim at once.
// libpng claims a chunk's declared length before it reads the chunk (even
// one past its own chunk limit, which it only warns about): a 90-byte file
// whose text chunk declared 2 GB took 2 GB. Its other claims are rows and
// their interlace buffers, at most a few MB at the side limit.
constexpr png_alloc_size_t kPngChunkLimit = png_alloc_size_t{8} << 20;
constexpr png_alloc_size_t kPngClaimLimit = png_alloc_size_t{64} << 20;

// A refused claim makes libpng report the chunk or the file as damaged.
png_voidp PNGAllocate(png_structp, png_alloc_size_t size) {
  return size <= kPngClaimLimit ? std::malloc(size) : nullptr;
}
void PNGRelease(png_structp, png_voidp block) { std::free(block); }

[[noreturn]] void RaisePngError(const char* message) { throw ZException(ZString(message)); }

void PNGReadData(png_structp png, png_bytep data, size_t length) {
  ZStream* stream = static_cast<ZStream*>(png_get_io_ptr(png));
  // A ZException must not pass through libpng's frames: catch it here and
  // report it as libpng's own read error, which jumps back to our setjmp.
  bool complete = false;
  try {
    complete = stream->Read(data, static_cast<int64_t>(length)) == static_cast<int64_t>(length);
  } catch (...) {
    complete = false;
  }
  if (!complete) png_error(png, "read error");
}

// The writer's I/O pointer: a failing stream's own exception is what the
// caller sees, kept here and raised once libpng has been left.
struct PngWriteTarget {
  ZStream* stream = nullptr;
  std::exception_ptr failure;
};

void PNGWriteData(png_structp png, png_bytep data, size_t length) {
  PngWriteTarget* target = static_cast<PngWriteTarget*>(png_get_io_ptr(png));
  try {
    target->stream->Write(data, static_cast<int64_t>(length));
  } catch (...) {
    target->failure = std::current_exception();
  }
  if (target->failure) png_error(png, "write error");
}

void PNGFlushData(png_structp png) {
  PngWriteTarget* target = static_cast<PngWriteTarget*>(png_get_io_ptr(png));
  try {
    target->stream->Flush();
  } catch (...) {
    target->failure = std::current_exception();
  }
  if (target->failure) png_error(png, "flush error");
}

// libpng's default handlers print to standard error; a damaged file is
// reported through our exception, so the texts are dropped. The error
// handler only jumps back, as the default one does after printing.
void PNGWarning(png_structp, png_const_charp) {}
[[noreturn]] void PNGError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

struct PngReadState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReadState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// What PngReadHeader learnt.
struct PngLayout {
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int bitDepth = 0;
  int colourType = 0;
  int passes = 1;
};

// Reads the header and sets the transformations. False after a libpng error
// or an image above the pixel cap.
bool PngReadHeader(PngReadState* state, ZStream* source, PngLayout* layout) {
  png_structp png = state->png;
  png_infop info = state->info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, source, PNGReadData);
  png_set_user_limits(png, kPngSideLimit, kPngSideLimit);
  png_set_chunk_malloc_max(png, kPngChunkLimit);
  png_read_info(png, info);
  int interlace = 0;
  png_get_IHDR(png, info, &layout->width, &layout->height, &layout->bitDepth, &layout->colourType, &interlace,
               nullptr, nullptr);
  if (static_cast<int64_t>(layout->width) * layout->height > ZBitmap::kMaxImagePixels) return false;
  const int colourType = layout->colourType;
  if (colourType == PNG_COLOR_TYPE_GRAY && layout->bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (colourType == PNG_COLOR_TYPE_PALETTE && layout->bitDepth < 8) png_set_packing(png);
  if (layout->bitDepth == 16) png_set_scale_16(png);
  if (colourType == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  // Rows arrive in the bitmap's byte order (blue, green, red, alpha), so
  // they are read straight into the pixels with no conversion pass.
  if (colourType & PNG_COLOR_MASK_COLOR) png_set_bgr(png);
  layout->passes = interlace != PNG_INTERLACE_NONE ? png_set_interlace_handling(png) : 1;
  png_read_update_info(png, info);
  const size_t expected = static_cast<size_t>(layout->width) *
                          (colourType == PNG_COLOR_TYPE_PALETTE || colourType == PNG_COLOR_TYPE_GRAY ? 1 : 4);
  return png_get_rowbytes(png, info) == expected;
}

// Reads every row of every pass into rows (row stride `stride` bytes);
// passes after the first combine into what the rows already hold.
bool PngDecodeRows(PngReadState* state, uint8_t* rows, int64_t stride, png_uint_32 height, int passes) {
  png_structp png = state->png;
  if (setjmp(png_jmpbuf(png))) return false;
  for (int pass = 0; pass < passes; ++pass)
    for (png_uint_32 y = 0; y < height; ++y) {
      png_bytep row = rows + static_cast<int64_t>(y) * stride;
      png_read_rows(png, &row, nullptr, 1);
    }
  png_read_end(png, nullptr);
  return true;
}

// The palette of a palette image: entries from PLTE, alphas from tRNS, the
// rest 0xFFFFFFFF. False for more than 256 entries.
bool PngReadPalette(png_structp png, png_infop info, ZColor* palette) {
  png_colorp entries = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &entries, &count);
  if (count > ZBitmap::kPaletteEntries) return false;
  for (int k = 0; k < count; ++k)
    palette[k] = ZColor(0xFF000000u | static_cast<uint32_t>(entries[k].red) << 16 |
                        static_cast<uint32_t>(entries[k].green) << 8 | entries[k].blue);
  png_bytep alphas = nullptr;
  int alphaCount = 0;
  if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) & PNG_INFO_tRNS) {
    for (int k = 0; k < alphaCount && k < ZBitmap::kPaletteEntries; ++k)
      palette[k] = ZColor((palette[k].Word() & 0x00FFFFFFu) | static_cast<uint32_t>(alphas[k]) << 24);
  }
  return true;
}

// The bytes the image data needs at the least: every row of the file's
// samples with its filter byte, deflated at the most deflate can unfold.
// Interlaced images have more rows, so the bound holds for them too.
int64_t PngLeastImageDataBytes(const PngLayout& layout) {
  int channels = 1;
  switch (layout.colourType) {
    case PNG_COLOR_TYPE_RGB: channels = 3; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
    default: break;
  }
  const int64_t rowBytes = (static_cast<int64_t>(layout.width) * channels * layout.bitDepth + 7) / 8;
  return static_cast<int64_t>(layout.height) * (rowBytes + 1) / zimage::kDeflateMostUnfolding;
}

struct PngWriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngWriteState() { png_destroy_write_struct(&png, info ? &info : nullptr); }
};

bool PngEncodeRows(PngWriteState* state, PngWriteTarget* target, const ZBitmap* bitmap) {
  png_structp png = state->png;
  png_infop info = state->info;
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, target, PNGWriteData, PNGFlushData);
  png_set_compression_level(png, 9);
  const bool palette = bitmap->IsPaletteMode();
  const png_uint_32 width = static_cast<png_uint_32>(bitmap->Width());
  const png_uint_32 height = static_cast<png_uint_32>(bitmap->Height());
  png_set_IHDR(png, info, width, height, 8, palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  const uint8_t* rows = nullptr;
  int64_t stride = 0;
  if (palette) {
    png_color colours[ZBitmap::kPaletteEntries];
    png_byte alphas[ZBitmap::kPaletteEntries];
    bool translucent = false;
    const uint32_t* words = bitmap->Palette();
    for (int k = 0; k < ZBitmap::kPaletteEntries; ++k) {
      colours[k].red = static_cast<png_byte>(words[k] >> 16);
      colours[k].green = static_cast<png_byte>(words[k] >> 8);
      colours[k].blue = static_cast<png_byte>(words[k]);
      alphas[k] = static_cast<png_byte>(words[k] >> 24);
      translucent |= alphas[k] != 0xFF;
    }
    png_set_PLTE(png, info, colours, ZBitmap::kPaletteEntries);
    if (translucent) png_set_tRNS(png, info, alphas, ZBitmap::kPaletteEntries, nullptr);
    rows = bitmap->Indices();
    stride = bitmap->Width();
  } else {
    png_set_bgr(png);
    rows = reinterpret_cast<const uint8_t*>(bitmap->Pixels());
    stride = static_cast<int64_t>(bitmap->Width()) * 4;
  }
  png_write_info(png, info);
  for (png_uint_32 y = 0; y < height; ++y) png_write_row(png, rows + static_cast<int64_t>(y) * stride);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

void ZBitmap::LoadPNG(ZStream& source) {
  Free();
  PngReadState state;
  state.png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning, nullptr, PNGAllocate,
                                       PNGRelease);
  if (!state.png) RaisePngError("Could not initialize libpng.");
  state.info = png_create_info_struct(state.png);
  if (!state.info) RaisePngError("Could not initialize libpng info structure.");
  PngLayout layout;
  if (!PngReadHeader(&state, &source, &layout)) RaisePngError("Error loading a PNG file.");
  // libpng has read up to the first image data chunk, and no further: what
  // is left of the stream must be able to hold the declared picture before
  // the picture is claimed.
  if (zimage::CannotHold(source, PngLeastImageDataBytes(layout))) RaisePngError("Error loading a PNG file.");
  const int32_t width = static_cast<int32_t>(layout.width);
  const int32_t height = static_cast<int32_t>(layout.height);
  uint8_t* rows = nullptr;
  int64_t stride = width;
  if (layout.colourType == PNG_COLOR_TYPE_PALETTE || layout.colourType == PNG_COLOR_TYPE_GRAY) {
    ZColor palette[kPaletteEntries];
    for (ZColor& entry : palette) entry = ZColor(0xFFFFFFFFu);
    if (layout.colourType == PNG_COLOR_TYPE_PALETTE) {
      if (!PngReadPalette(state.png, state.info, palette)) RaisePngError("Error loading PNG palette.");
    } else {
      for (uint32_t k = 0; k < kPaletteEntries; ++k) palette[k] = ZColor(0xFF000000u | k << 16 | k << 8 | k);
    }
    SetSizePaletteSystem(width, height, palette);
    rows = Indices();
  } else {
    SetSize(width, height);
    rows = reinterpret_cast<uint8_t*>(pixels_);
    stride = static_cast<int64_t>(width) * 4;
  }
  if (!rows) RaisePngError("Error loading a PNG file.");
  if (!PngDecodeRows(&state, rows, stride, layout.height, layout.passes)) RaisePngError("Error loading a PNG file.");
  SetChanged();
}

void ZBitmap::LoadPNGFile(const ZString& path) {
  ZFileStream file;
  file.OpenRegularFile(path, kMaxImageFileBytes);
  LoadPNG(file);
  file.Close();
}

void ZBitmap::SavePNG(ZStream& target) const {
  if (Width() < 1 || Height() < 1) RaisePngError("Empty image cannot be saved to PNG.");
  PngWriteState state;
  state.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PNGError, PNGWarning);
  if (!state.png) RaisePngError("Could not initialize libpng.");
  state.info = png_create_info_struct(state.png);
  if (!state.info) RaisePngError("Could not initialize libpng info structure.");
  PngWriteTarget output{&target, nullptr};
  if (!PngEncodeRows(&state, &output, this)) {
    if (output.failure) std::rethrow_exception(output.failure);
    RaisePngError("Error saving a PNG file.");
  }
}

void ZBitmap::SavePNGFile(const ZString& path) const {
  ZFileStream file(path, ZFileStream::kWrite | ZFileStream::kCreate);
  SavePNG(file);
  file.Close();
}
