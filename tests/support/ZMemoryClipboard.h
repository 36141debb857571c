// The clipboard platform as one program's clipboard: a block per format,
// installed for the object's lifetime. A missing format raises "No data
// present in clipboard. ", a block larger than the caller's cap "System
// memory error occurred. ", as the X11 platform does.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>

#include "gui/windows/ZClipboard.h"

namespace testsupport {

class MemoryClipboard final : public ZClipboardPlatform {
 public:
  MemoryClipboard() { Install(this); }
  ~MemoryClipboard() { Install(nullptr); }

  void PutData(int32_t format, ZBuffer data) override {
    blocks.clear();
    blocks[format] = std::string(reinterpret_cast<const char*>(data.Data()), static_cast<size_t>(data.Size()));
  }
  void GetData(int32_t format, ZBuffer& data, int64_t maxBytes) override {
    const auto found = blocks.find(format);
    if (found == blocks.end()) Raise(kNoData);
    if (static_cast<int64_t>(found->second.size()) > maxBytes) Raise(kMemoryFailed);
    data.Resize(static_cast<int64_t>(found->second.size()));
    if (data.Size() > 0) std::memcpy(data.Data(), found->second.data(), found->second.size());
  }

  std::map<int32_t, std::string> blocks;
};

}  // namespace testsupport
