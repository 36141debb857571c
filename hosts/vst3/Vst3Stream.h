// Byte streams that the host hands over for state.
//
//   IBStream         read, write, seek (kIBSeekSet/Cur/End), tell; the count
//                    pointers of read, write and seek may be null
//   ISizeableStream  getStreamSize, setStreamSize; queried from a stream,
//                    shares its position
#pragma once

#include "hosts/vst3/Vst3Unknown.h"

namespace vst3 {

class IBStream : public FUnknown {
 public:
  static constexpr Uid iid{0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B};

  enum IStreamSeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };

  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult tell(int64* pos) = 0;
};

class ISizeableStream : public FUnknown {
 public:
  static constexpr Uid iid{0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F};

  virtual tresult getStreamSize(int64& size) = 0;
  virtual tresult setStreamSize(int64 size) = 0;
};

}  // namespace vst3
