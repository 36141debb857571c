// Writing texts into buffers that a VST2 host hands over. The interface
// passes no buffer sizes, so the writer bounds every text by the size the
// request is known for (the kVstMax...Len constants of Vst2Types.h).
//
//   CopyHostText  copies at most capacity - 1 bytes of source and a
//                 terminating zero; a null source writes an empty text;
//                 capacity 0 or a null destination writes nothing; returns
//                 the number of text bytes written (terminator excluded)
#pragma once

#include <cstddef>

namespace vst2 {

std::size_t CopyHostText(char* destination, const char* source, std::size_t capacity);

}  // namespace vst2
