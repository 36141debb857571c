// The host side of the VST3 interface for the test host: the objects a host
// hands to a plug-in (application context, component handler, parameter
// changes, event lists, byte streams, attribute lists), each with its own
// reference count. Every object counts itself in a process-wide tally while
// it lives, so a test can see that the plug-in released all it was given.
//
//   ZHostObject          a counted object: starts at 1, the last release
//                        deletes it; LiveCount tells how many exist
//   ZHostApplication     IHostApplication with a name; creates attribute
//                        lists and messages on request; records each call
//                        (getName, createInstance) with its thread and
//                        when, from any thread, read as a copy
//   ZHostComponentHandler  records every beginEdit, performEdit, endEdit and
//                        restartComponent in order, with the thread each
//                        came on and when; safe from any thread (a plug-in
//                        restarts from its own timer's thread), read as a
//                        copy
//                        With OfferContextMenus it is IComponentHandler3
//                        too: createContextMenu makes a ZHostContextMenu
//                        that it keeps (counted) for the test to read
//   ZHostContextMenu     IContextMenu: records the entries added and each
//                        popup (position, thread); a popup carries out the
//                        entry whose tag was chosen beforehand, through its
//                        target, as a user's choice in the host's menu does
//   ZHostParamValueQueue, ZHostParameterChanges  the points of one block
//   ZHostEventList       events in order; addEvent copies
//   ZHostStream          a growable byte stream (IBStream), optionally
//                        failing every write, taking only part of each
//                        write, or offering its bytes in pieces
//   ZHostAttributeList   integers, floats, strings and binary by key
//
// Used on the test's own threads; the queue and event objects are filled
// before a block and read by the plug-in during it. Only the component
// handler is called from threads the plug-in chooses.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hosts/vst3/Vst3ContextMenu.h"
#include "hosts/vst3/Vst3EditController.h"
#include "hosts/vst3/Vst3Events.h"
#include "hosts/vst3/Vst3HostApplication.h"
#include "hosts/vst3/Vst3Message.h"
#include "hosts/vst3/Vst3ParameterChanges.h"
#include "hosts/vst3/Vst3Stream.h"

namespace zvst3host {

class ZHostObject {
 public:
  ZHostObject();
  virtual ~ZHostObject();
  ZHostObject(const ZHostObject&) = delete;
  ZHostObject& operator=(const ZHostObject&) = delete;

  vst3::uint32 AddRef();
  vst3::uint32 Release();
  vst3::uint32 RefCount() const { return refs_.load(); }
  static int32_t LiveCount();

 private:
  std::atomic<vst3::uint32> refs_{1};
};

// FUnknown's three operations for a class with one interface I.
#define ZVST3HOST_UNKNOWN(I)                                                 \
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;  \
  vst3::uint32 addRef() override { return AddRef(); }                        \
  vst3::uint32 release() override { return Release(); }

class ZHostApplication : public ZHostObject, public vst3::IHostApplication {
 public:
  struct Call {
    const char* name;  // "getName", "createInstance"
    std::thread::id thread;
    std::chrono::steady_clock::time_point at;
  };
  explicit ZHostApplication(std::u16string name) : name_(std::move(name)) {}
  ZVST3HOST_UNKNOWN(IHostApplication)
  vst3::tresult getName(vst3::String128 name) override;
  vst3::tresult createInstance(vst3::TUID cid, vst3::TUID iid, void** obj) override;

  // The calls so far, in order.
  std::vector<Call> Calls() const;

 private:
  void Record(const char* name);

  std::u16string name_;
  mutable std::mutex mutex_;
  std::vector<Call> calls_;
};

class ZHostContextMenu : public ZHostObject, public vst3::IContextMenu {
 public:
  struct Entry {
    std::u16string name;
    vst3::int32 tag;
    vst3::int32 flags;
    vst3::IContextMenuTarget* target;  // counted while the menu lives
  };
  ~ZHostContextMenu() override;
  ZVST3HOST_UNKNOWN(IContextMenu)
  vst3::int32 getItemCount() override { return static_cast<vst3::int32>(entries_.size()); }
  vst3::tresult getItem(vst3::int32 index, Item& item, vst3::IContextMenuTarget** target) override;
  vst3::tresult addItem(const Item& item, vst3::IContextMenuTarget* target) override;
  vst3::tresult removeItem(const Item& item, vst3::IContextMenuTarget* target) override;
  vst3::tresult popup(vst3::UCoord x, vst3::UCoord y) override;

  // The tag a popup carries out (none: the user closes the menu).
  void ChooseOnPopup(vst3::int32 tag) { chosen_ = tag; }
  const std::vector<Entry>& Entries() const { return entries_; }
  int32_t Popups() const { return popups_; }
  vst3::UCoord PopupX() const { return x_; }
  vst3::UCoord PopupY() const { return y_; }
  std::thread::id PopupThread() const { return thread_; }

 private:
  std::vector<Entry> entries_;
  vst3::int32 chosen_ = -1;
  int32_t popups_ = 0;
  vst3::UCoord x_ = 0, y_ = 0;
  std::thread::id thread_;
};

class ZHostComponentHandler : public ZHostObject, public vst3::IComponentHandler, public vst3::IComponentHandler3 {
 public:
  struct Call {
    char kind;  // 'b' begin, 'p' perform, 'e' end, 'r' restart
    vst3::ParamID id;
    double value;  // perform: the value; restart: the flags
    std::thread::id thread;
    std::chrono::steady_clock::time_point at;
  };
  ZVST3HOST_UNKNOWN(IComponentHandler)
  vst3::tresult beginEdit(vst3::ParamID id) override;
  vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
  vst3::tresult endEdit(vst3::ParamID id) override;
  vst3::tresult restartComponent(vst3::int32 flags) override;
  vst3::IContextMenu* createContextMenu(vst3::IPlugView* plugView, const vst3::ParamID* paramID) override;
  ~ZHostComponentHandler() override;

  // The calls so far, in order.
  std::vector<Call> Calls() const;
  void ClearCalls();

  // Off (the default): the handler is no IComponentHandler3.
  void OfferContextMenus(bool on) { offersMenus_ = on; }
  // The menus made so far, with the view and parameter each was asked for.
  struct MenuRequest {
    ZHostContextMenu* menu;
    vst3::IPlugView* view;
    bool hasParameter;
    vst3::ParamID parameter;
    std::thread::id thread;
  };
  const std::vector<MenuRequest>& MenuRequests() const { return menus_; }
  // The tag the next menu's popup carries out.
  void ChooseOnPopup(vst3::int32 tag) { nextChoice_ = tag; }

 private:
  void Record(char kind, vst3::ParamID id, double value);

  mutable std::mutex mutex_;
  std::vector<Call> calls_;
  bool offersMenus_ = false;
  vst3::int32 nextChoice_ = -1;
  std::vector<MenuRequest> menus_;
};

class ZHostParamValueQueue : public ZHostObject, public vst3::IParamValueQueue {
 public:
  explicit ZHostParamValueQueue(vst3::ParamID id) : id_(id) {}
  ZVST3HOST_UNKNOWN(IParamValueQueue)
  vst3::ParamID getParameterId() override { return id_; }
  vst3::int32 getPointCount() override { return static_cast<vst3::int32>(points_.size()); }
  vst3::tresult getPoint(vst3::int32 index, vst3::int32& sampleOffset, vst3::ParamValue& value) override;
  vst3::tresult addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32& index) override;

 private:
  vst3::ParamID id_;
  std::vector<std::pair<vst3::int32, double>> points_;
};

class ZHostParameterChanges : public ZHostObject, public vst3::IParameterChanges {
 public:
  ~ZHostParameterChanges() override;
  ZVST3HOST_UNKNOWN(IParameterChanges)
  vst3::int32 getParameterCount() override { return static_cast<vst3::int32>(queues_.size()); }
  vst3::IParamValueQueue* getParameterData(vst3::int32 index) override;
  vst3::IParamValueQueue* addParameterData(const vst3::ParamID& id, vst3::int32& index) override;

  // The test's shortcut: one point of a parameter.
  void Add(vst3::ParamID id, vst3::int32 offset, double value);

 private:
  std::vector<ZHostParamValueQueue*> queues_;
};

class ZHostEventList : public ZHostObject, public vst3::IEventList {
 public:
  ZVST3HOST_UNKNOWN(IEventList)
  vst3::int32 getEventCount() override { return static_cast<vst3::int32>(events.size()); }
  vst3::tresult getEvent(vst3::int32 index, vst3::Event& e) override;
  vst3::tresult addEvent(vst3::Event& e) override;

  std::vector<vst3::Event> events;
};

class ZHostStream : public ZHostObject, public vst3::IBStream {
 public:
  ZHostStream() = default;
  explicit ZHostStream(std::vector<uint8_t> bytes) : bytes(std::move(bytes)) {}
  ZVST3HOST_UNKNOWN(IBStream)
  vst3::tresult read(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesRead) override;
  vst3::tresult write(void* buffer, vst3::int32 numBytes, vst3::int32* numBytesWritten) override;
  vst3::tresult seek(vst3::int64 pos, vst3::int32 mode, vst3::int64* result) override;
  vst3::tresult tell(vst3::int64* pos) override;

  std::vector<uint8_t> bytes;
  int64_t position = 0;
  // Writes are refused (nothing stored) when set.
  bool failWrites = false;
  // Reads give at most this many bytes at a time, and writes take at most
  // this many bytes each, answering the short count (0: no limit).
  int32_t readPiece = 0;
  int32_t writeLimit = 0;
  int32_t writeCalls = 0;
};

class ZHostAttributeList : public ZHostObject, public vst3::IAttributeList {
 public:
  ZVST3HOST_UNKNOWN(IAttributeList)
  vst3::tresult setInt(AttrID id, vst3::int64 value) override;
  vst3::tresult getInt(AttrID id, vst3::int64& value) override;
  vst3::tresult setFloat(AttrID id, double value) override;
  vst3::tresult getFloat(AttrID id, double& value) override;
  vst3::tresult setString(AttrID id, const vst3::TChar* string) override;
  vst3::tresult getString(AttrID id, vst3::TChar* string, vst3::uint32 sizeInBytes) override;
  vst3::tresult setBinary(AttrID id, const void* data, vst3::uint32 sizeInBytes) override;
  vst3::tresult getBinary(AttrID id, const void*& data, vst3::uint32& sizeInBytes) override;

 private:
  std::map<std::string, vst3::int64> ints_;
  std::map<std::string, double> floats_;
  std::map<std::string, std::u16string> strings_;
  std::map<std::string, std::vector<uint8_t>> binaries_;
};

// UTF-16 helpers for the fixed-size fields.
std::string ToUtf8(const vst3::TChar* text, size_t maxUnits = 128);
std::u16string ToUtf16(const std::string& text);

}  // namespace zvst3host
