// JPEG reading on libjpeg (the 6.2 interface of libjpeg-turbo) with a source
// manager that pulls the compressed data from a ZStream in 4096-byte pieces.
//
// libjpeg reports fatal errors through error_exit, which here throws the
// ZException through the library's own frames (the library is built with
// unwind tables); the decompressor is destroyed on the way out by the guard
// in LoadJPEG. A stream's own ZException passes through the same way.
#include <cstddef>
#include <cstdint>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZImageInput.h"
#include "system/ZFileStream.h"
#include "system/ZStream.h"

namespace {

constexpr size_t kJpegInputBytes = 4096;
// Real progressive files have about ten scans; thousands of tiny scans in a
// few kilobytes would each cost a pass over the whole coefficient buffer.
constexpr int kMaxJpegScans = 1000;

struct ZJPEGSource {
  jpeg_source_mgr manager;  // first: libjpeg sees only this part
  ZStream* stream;
  JOCTET* buffer;
  bool startOfFile;
};

// The progress record, carrying no state beyond libjpeg's own counters.
struct JpegProgress {
  jpeg_progress_mgr manager;
};

[[noreturn]] void RaiseJpegError(const char* text) {
  ZFormatter formatter(ZString("Error loading JPEG file - {0}"));
  formatter.AddString(ZString(text));
  throw ZException::FromFormatter(ZString(), formatter, kErrorGeneral);
}

void JPEGErrorExit(j_common_ptr info) {
  char message[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, message);
  RaiseJpegError(message);
}

// The error manager, with what the warnings told of the stream's end.
struct JpegErrors {
  jpeg_error_mgr manager;  // first: libjpeg sees only this part
  bool endInserted = false;
};

// "Premature end of JPEG file", in libjpeg's own words.
[[noreturn]] void RaiseJpegEnded(j_common_ptr info) {
  info->err->msg_code = JWRN_JPEG_EOF;
  char message[JMSG_LENGTH_MAX];
  (*info->err->format_message)(info, message);
  RaiseJpegError(message);
}

// Warnings (corrupt data that libjpeg works around) are not shown: a
// damaged file decodes as far as it goes. But once the stream has ended
// (the inserted end of image), the entropy decoder asking for more bits
// means scan lines are left that the file never held: a cut file is an
// error, not a picture padded with grey. A file that lacks only its end
// marker asks for nothing more and stays good.
void JPEGEmitMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  ++info->err->num_warnings;
  JpegErrors* errors = reinterpret_cast<JpegErrors*>(info->err);
  if (info->err->msg_code == JWRN_JPEG_EOF) errors->endInserted = true;
  if (info->err->msg_code == JWRN_HIT_MARKER && errors->endInserted) RaiseJpegEnded(info);
}

// The bytes a Huffman-coded file's scans take at the least: every block of
// every component codes its DC difference in one bit or more (a progressive
// file's first DC scan; a sequential one codes an end of block too).
// Arithmetic coding has no such floor.
int64_t JpegLeastScanBytes(const jpeg_decompress_struct& info) {
  if (info.arith_code) return 0;
  int64_t blocks = 0;
  for (int c = 0; c < info.num_components; ++c)
    blocks += static_cast<int64_t>(info.comp_info[c].width_in_blocks) * info.comp_info[c].height_in_blocks;
  return blocks / 8;
}

// After jpeg_start_decompress of a file of several scans, which reads all
// of them first: an inserted end of image means scans are missing, unless
// a progressive file's coefficients are all complete (only the end marker
// was missing).
bool JpegScansMissing(j_decompress_ptr info, const JpegErrors& errors) {
  if (!errors.endInserted || !jpeg_has_multiple_scans(info)) return false;
  if (!info->progressive_mode || info->coef_bits == nullptr) return true;
  for (int c = 0; c < info->num_components; ++c)
    for (int k = 0; k < DCTSIZE2; ++k)
      if (info->coef_bits[c][k] != 0) return true;
  return false;
}

void JPEGProgress(j_common_ptr info) {
  if (!info->is_decompressor) return;
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
    RaiseJpegError("Too many progressive scans.");
}

void JPEGInitSource(j_decompress_ptr info) { reinterpret_cast<ZJPEGSource*>(info->src)->startOfFile = true; }

boolean JPEGFillInputBuffer(j_decompress_ptr info) {
  ZJPEGSource* source = reinterpret_cast<ZJPEGSource*>(info->src);
  int64_t count = source->stream->Read(source->buffer, static_cast<int64_t>(kJpegInputBytes));
  if (count <= 0) {
    if (source->startOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
    WARNMS(info, JWRN_JPEG_EOF);
    // An end-of-image marker ends a cut stream cleanly.
    source->buffer[0] = 0xFF;
    source->buffer[1] = JPEG_EOI;
    count = 2;
  }
  source->manager.next_input_byte = source->buffer;
  source->manager.bytes_in_buffer = static_cast<size_t>(count);
  source->startOfFile = false;
  return TRUE;
}

void JPEGSkipInputData(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  jpeg_source_mgr* manager = info->src;
  while (count > static_cast<long>(manager->bytes_in_buffer)) {
    count -= static_cast<long>(manager->bytes_in_buffer);
    JPEGFillInputBuffer(info);
  }
  manager->next_input_byte += count;
  manager->bytes_in_buffer -= static_cast<size_t>(count);
}

boolean JPEGResyncToRestart(j_decompress_ptr info, int desired) { return jpeg_resync_to_restart(info, desired); }

void JPEGTermSource(j_decompress_ptr) {}

// Destroys the decompressor on every path out of LoadJPEG.
struct JpegDecompressor {
  jpeg_decompress_struct info;
  JpegErrors errors;
  JpegProgress progress;
  bool created = false;
  ~JpegDecompressor() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

uint8_t JpegInkProduct(uint32_t a, uint32_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

}  // namespace

void ZBitmap::LoadJPEG(ZStream& source) {
  try {
    DecodeJPEG(source);
  } catch (...) {
    Free();  // no stale picture survives a failed read
    throw;
  }
}

void ZBitmap::DecodeJPEG(ZStream& source) {
  JpegDecompressor decompressor;
  jpeg_decompress_struct& info = decompressor.info;
  info.err = jpeg_std_error(&decompressor.errors.manager);
  decompressor.errors.manager.error_exit = JPEGErrorExit;
  decompressor.errors.manager.emit_message = JPEGEmitMessage;
  jpeg_create_decompress(&info);
  decompressor.created = true;
  decompressor.progress.manager.progress_monitor = JPEGProgress;
  info.progress = &decompressor.progress.manager;

  if (!info.src) {
    ZJPEGSource* input = static_cast<ZJPEGSource*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, sizeof(ZJPEGSource)));
    input->buffer = static_cast<JOCTET*>(
        (*info.mem->alloc_small)(reinterpret_cast<j_common_ptr>(&info), JPOOL_PERMANENT, kJpegInputBytes));
    info.src = &input->manager;
  }
  ZJPEGSource* input = reinterpret_cast<ZJPEGSource*>(info.src);
  input->manager.init_source = JPEGInitSource;
  input->manager.fill_input_buffer = JPEGFillInputBuffer;
  input->manager.skip_input_data = JPEGSkipInputData;
  input->manager.resync_to_restart = JPEGResyncToRestart;
  input->manager.term_source = JPEGTermSource;
  input->manager.bytes_in_buffer = 0;
  input->manager.next_input_byte = nullptr;
  input->stream = &source;
  input->startOfFile = true;

  jpeg_read_header(&info, TRUE);
  // Before jpeg_start_decompress, which sizes a progressive file's
  // coefficient buffers from the header.
  if (static_cast<int64_t>(info.image_width) * info.image_height > kMaxImagePixels)
    RaiseJpegError("Image is too large.");
  // What is left of the stream (and of the piece already pulled in) must be
  // able to hold the scans before anything is sized from the header.
  const int64_t left = zimage::BytesLeft(source);
  if (left >= 0 && left + static_cast<int64_t>(info.src->bytes_in_buffer) < JpegLeastScanBytes(info))
    RaiseJpegEnded(reinterpret_cast<j_common_ptr>(&info));
  // Colour and grey files decode straight into the pixel rows in the
  // bitmap's byte order (blue, green, red, 0xFF: libjpeg-turbo's extended
  // colour space, the same pixels as RGB out); CMYK and YCCK go through
  // one sample row and are multiplied out.
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  if (JpegScansMissing(&info, decompressor.errors)) RaiseJpegEnded(reinterpret_cast<j_common_ptr>(&info));

  const int32_t width = static_cast<int32_t>(info.output_width);
  // The same size reuses the pixels: a reader that reloads pays no
  // allocation and no fill.
  SetSize(width, static_cast<int32_t>(info.output_height));
  if (!cmyk) {
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels_ + static_cast<int64_t>(info.output_scanline) * width);
      if (jpeg_read_scanlines(&info, &row, 1) != 1) break;  // only a suspending source returns 0
    }
  } else {
    JSAMPARRAY samples = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                   static_cast<JDIMENSION>(width * 4), 1);
    // Adobe's files store CMYK inverted (0 is full ink).
    const bool inverted = info.saw_Adobe_marker != 0;
    while (info.output_scanline < info.output_height) {
      const int64_t y = info.output_scanline;
      if (jpeg_read_scanlines(&info, samples, 1) != 1) break;
      uint32_t* row = pixels_ + y * width;
      const JSAMPLE* s = samples[0];
      for (int32_t x = 0; x < width; ++x, s += 4) {
        const uint32_t k = inverted ? s[3] : 255u - s[3];
        const uint32_t r = JpegInkProduct(inverted ? s[0] : 255u - s[0], k);
        const uint32_t g = JpegInkProduct(inverted ? s[1] : 255u - s[1], k);
        const uint32_t b = JpegInkProduct(inverted ? s[2] : 255u - s[2], k);
        row[x] = 0xFF000000u | r << 16 | g << 8 | b;
      }
    }
  }
  jpeg_finish_decompress(&info);
  SetChanged();
}

void ZBitmap::LoadJPEGFile(const ZString& path) {
  ZFileStream file;
  file.OpenRegularFile(path, kMaxImageFileBytes);
  LoadJPEG(file);
  file.Close();
}
