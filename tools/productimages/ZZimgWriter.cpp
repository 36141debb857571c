/*
 * Packs a finished bitmap into one ZIMG byte block, either as deflated raw pixels or as a JPEG
 * with a separate deflated alpha plane. Both writers compress their payloads first, because the
 * header that precedes them carries the compressed sizes.
 */
#include "tools/productimages/ZZimgWriter.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>
#include <zlib.h>

namespace productart {
namespace {

Bytes Deflate(const uint8_t* data, size_t size) {
  // The variable bound serves twice: zlib reads it as the room in the buffer and overwrites it
  // with the bytes used, to which the buffer is then cut.
  uLongf bound = compressBound(static_cast<uLong>(size));
  Bytes out(bound);
  if (compress2(out.data(), &bound, data, static_cast<uLong>(size), Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("zlib could not compress a picture");
  out.resize(bound);
  return out;
}

Bytes Header(const ZBitmap& p, int32_t period, int32_t type, size_t colour, size_t alpha) {
  const int32_t words[9] = {0x474D495A,  // "ZIMG" as a little-endian word
                            p.Width(), p.Height(), period, type, static_cast<int32_t>(colour),
                            static_cast<int32_t>(alpha), -1, -1};
  Bytes out(sizeof words);
  // Shifting out the bytes, lowest first, keeps the order independent of the machine: a width of
  // 155 becomes 9B 00 00 00.
  for (size_t i = 0; i < 9; ++i)
    for (size_t k = 0; k < 4; ++k) out[i * 4 + k] = static_cast<uint8_t>(static_cast<uint32_t>(words[i]) >> (8 * k));
  return out;
}

Bytes EncodeJpeg(const ZBitmap& p, int32_t quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  // With no buffer given, libjpeg allocates and grows its own; the pointer and size are final only
  // after jpeg_finish_compress, and the caller must free it.
  unsigned char* mem = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &mem, &size);
  cinfo.image_width = static_cast<JDIMENSION>(p.Width());
  cinfo.image_height = static_cast<JDIMENSION>(p.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set before; they also reset the
  // quality, so that is set after.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(p.Width()) * 3);
  // jpeg_write_scanlines advances next_scanline, which ends the loop. Alpha, the top byte of each
  // pixel, is dropped here.
  while (cinfo.next_scanline < cinfo.image_height) {
    const uint32_t* src = p.Pixels() + static_cast<int64_t>(cinfo.next_scanline) * p.Width();
    for (int32_t x = 0; x < p.Width(); ++x) {
      row[x * 3] = static_cast<uint8_t>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(src[x]);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  Bytes out(mem, mem + size);
  jpeg_destroy_compress(&cinfo);
  std::free(mem);
  return out;
}

}  // namespace

Bytes WriteZimgPixels(const ZBitmap& p, int32_t frameHeight) {
  const Bytes pixels = Deflate(reinterpret_cast<const uint8_t*>(p.Pixels()), static_cast<size_t>(p.Width()) * p.Height() * 4);
  Bytes out = Header(p, frameHeight, 0, pixels.size(), 0);
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

Bytes WriteZimgJpegWithAlpha(const ZBitmap& p, int32_t frameHeight, int32_t quality) {
  const Bytes colour = EncodeJpeg(p, quality);
  const int64_t count = static_cast<int64_t>(p.Width()) * p.Height(), frame = static_cast<int64_t>(frameHeight) * p.Width();
  std::vector<uint8_t> plane(static_cast<size_t>(count));
  const uint32_t* px = p.Pixels();
  for (int64_t i = 0; i < count; ++i) {
    const uint8_t a = static_cast<uint8_t>(px[i] >> 24);
    // The arithmetic wraps modulo 256. With 200 in the first frame, an unchanged 200 is stored as
    // 128 and a 210 as 138; adding 200 and 128 to 138 gives 466, which wraps back to 210. A still
    // picture has one frame, so its plane stays plain alpha.
    plane[i] = i < frame ? a : static_cast<uint8_t>(a - static_cast<uint8_t>(px[i % frame] >> 24) - 128);
  }
  const Bytes alpha = Deflate(plane.data(), plane.size());
  Bytes out = Header(p, frameHeight, 2, colour.size(), alpha.size());
  out.insert(out.end(), colour.begin(), colour.end());
  out.insert(out.end(), alpha.begin(), alpha.end());
  return out;
}

}  // namespace productart
