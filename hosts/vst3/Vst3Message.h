// Messages between the two halves of a plug-in, attribute lists and the
// channel context that the host describes.
//
//   IConnectionPoint  connect, disconnect, notify; the other side may be a
//                     proxy of the host
//   IMessage          getMessageID, setMessageID, getAttributes (borrowed)
//   IAttributeList    set/get of integers, floats, UTF-16 strings (sizes in
//                     bytes) and binary blocks, by key
//   ChannelContext::IInfoListener  setChannelContextInfos(list)
//   ChannelContext keys and plug-in locations
#pragma once

#include "hosts/vst3/Vst3Unknown.h"

namespace vst3 {

class IAttributeList : public FUnknown {
 public:
  static constexpr Uid iid{0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4};

  using AttrID = const char*;

  virtual tresult setInt(AttrID id, int64 value) = 0;
  virtual tresult getInt(AttrID id, int64& value) = 0;
  virtual tresult setFloat(AttrID id, double value) = 0;
  virtual tresult getFloat(AttrID id, double& value) = 0;
  virtual tresult setString(AttrID id, const TChar* string) = 0;
  // sizeInBytes counts bytes, not characters.
  virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
  virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
  virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;
};

class IMessage : public FUnknown {
 public:
  static constexpr Uid iid{0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613};

  virtual FIDString getMessageID() = 0;
  virtual void setMessageID(FIDString id) = 0;
  virtual IAttributeList* getAttributes() = 0;
};

class IConnectionPoint : public FUnknown {
 public:
  static constexpr Uid iid{0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1};

  virtual tresult connect(IConnectionPoint* other) = 0;
  virtual tresult disconnect(IConnectionPoint* other) = 0;
  virtual tresult notify(IMessage* message) = 0;
};

namespace ChannelContext {

class IInfoListener : public FUnknown {
 public:
  static constexpr Uid iid{0x0F194781, 0x8D984ADA, 0xBBA0C1EF, 0xC011D8D0};

  // The list is the host's; add a reference to keep it.
  virtual tresult setChannelContextInfos(IAttributeList* list) = 0;
};

enum ChannelPluginLocation : int64 { kPreVolumeFader = 0, kPostVolumeFader = 1, kUsedAsPanner = 2 };

constexpr const char* kChannelUIDKey = "channel uid";
constexpr const char* kChannelUIDLengthKey = "channel uid length";
constexpr const char* kChannelRuntimeIDKey = "channel runtime id";
constexpr const char* kChannelNameKey = "channel name";
constexpr const char* kChannelNameLengthKey = "channel name length";
constexpr const char* kChannelColorKey = "channel color";
constexpr const char* kChannelIndexKey = "channel index";
constexpr const char* kChannelIndexNamespaceOrderKey = "channel index namespace order";
constexpr const char* kChannelIndexNamespaceKey = "channel index namespace";
constexpr const char* kChannelIndexNamespaceLengthKey = "channel index namespace length";
constexpr const char* kChannelImageKey = "channel image";
constexpr const char* kChannelPluginLocationKey = "channel plugin location";

}  // namespace ChannelContext

}  // namespace vst3
