/*
 * Implements the objects a host passes to a plug-in, and keeps what the plug-in did with them for
 * a test to read. The interface calls addRef and release feed one atomic count per object, and the
 * last release deletes the object, while a process-wide tally follows construction and
 * destruction. Containers that keep another counted object, such as a menu target, a parameter
 * queue or a requested menu, hold a reference and drop it in their destructor. The application and
 * the component handler log calls under a mutex and hand out copies of the log.
 */
#include "tools/vst3host/ZVst3HostObjects.h"

#include <algorithm>
#include <cstring>

using namespace vst3;

namespace zvst3host {

namespace {

std::atomic<int32_t> gLiveObjects{0};

// The lookup of an object with one interface I besides FUnknown.
template <class I, class T>
tresult LookUp(T* self, const TUID iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (iid == nullptr) return kNoInterface;
  if (IsSameUid(iid, I::iid) || IsSameUid(iid, FUnknown::iid)) {
    I* face = self;
    face->addRef();
    *obj = face;
    return kResultOk;
  }
  return kNoInterface;
}

}  // namespace

ZHostObject::ZHostObject() { gLiveObjects.fetch_add(1); }
ZHostObject::~ZHostObject() { gLiveObjects.fetch_sub(1); }

// fetch_add gives the count before the addition, so one is added to report the new count.
uint32 ZHostObject::AddRef() { return refs_.fetch_add(1) + 1; }

// The count left is kept in a local because the object may be gone when it is returned. The atomic
// subtraction lets just one caller see zero, and the virtual destructor then runs the derived
// class's cleanup.
uint32 ZHostObject::Release() {
  const uint32 left = refs_.fetch_sub(1) - 1;
  if (left == 0) delete this;
  return left;
}

int32_t ZHostObject::LiveCount() { return gLiveObjects.load(); }

// --- application

tresult ZHostApplication::queryInterface(const TUID iid, void** obj) { return LookUp<IHostApplication>(this, iid, obj); }

void ZHostApplication::Record(const char* name) {
  const std::lock_guard<std::mutex> guard(mutex_);
  // The time is taken under the lock, so the times in the list never run backwards.
  calls_.push_back({name, std::this_thread::get_id(), std::chrono::steady_clock::now()});
}

std::vector<ZHostApplication::Call> ZHostApplication::Calls() const {
  const std::lock_guard<std::mutex> guard(mutex_);
  return calls_;
}

tresult ZHostApplication::getName(String128 name) {
  Record("getName");
  if (name == nullptr) return kInvalidArgument;
  // At most 127 units are copied, which leaves the last of the 128 for the terminating zero.
  const size_t n = std::min<size_t>(name_.size(), 127);
  std::memcpy(name, name_.data(), n * sizeof(char16_t));
  name[n] = 0;
  return kResultOk;
}

// Makes an attribute list only when both identifiers name IAttributeList. The new object's initial
// reference passes to the caller, so no addRef is needed. The call is logged before its arguments
// are checked, so refused requests show up too.
tresult ZHostApplication::createInstance(TUID cid, TUID iid, void** obj) {
  Record("createInstance");
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (IsSameUid(cid, IAttributeList::iid) && IsSameUid(iid, IAttributeList::iid)) {
    *obj = static_cast<IAttributeList*>(new ZHostAttributeList);
    return kResultOk;
  }
  return kNoInterface;
}

// --- component handler

tresult ZHostComponentHandler::queryInterface(const TUID iid, void** obj) {
  // IComponentHandler3 is offered only while menus are switched on. Otherwise the request falls
  // through to LookUp, which knows IComponentHandler and FUnknown alone and answers kNoInterface.
  if (offersMenus_ && obj != nullptr && iid != nullptr && IsSameUid(iid, IComponentHandler3::iid)) {
    IComponentHandler3* face = this;
    face->addRef();
    *obj = face;
    return kResultOk;
  }
  return LookUp<IComponentHandler>(this, iid, obj);
}

// Drops the handler's own reference to each menu. A menu the plug-in still holds lives on until
// its last release.
ZHostComponentHandler::~ZHostComponentHandler() {
  for (const MenuRequest& request : menus_) request.menu->release();
}

IContextMenu* ZHostComponentHandler::createContextMenu(IPlugView* plugView, const ParamID* paramID) {
  auto* menu = new ZHostContextMenu;
  // The choice is copied into the menu now, so a later ChooseOnPopup on the handler affects only
  // menus made after it.
  menu->ChooseOnPopup(nextChoice_);
  // One reference for the caller, one kept for the test.
  menu->addRef();
  // The parameter is stored by value with a flag, because a null pointer means no parameter and 0
  // alone could not tell that apart from parameter 0.
  menus_.push_back({menu, plugView, paramID != nullptr, paramID != nullptr ? *paramID : 0, std::this_thread::get_id()});
  return menu;
}

// --- context menu

ZHostContextMenu::~ZHostContextMenu() {
  for (const Entry& entry : entries_)
    if (entry.target != nullptr) entry.target->release();
}

tresult ZHostContextMenu::queryInterface(const TUID iid, void** obj) { return LookUp<IContextMenu>(this, iid, obj); }

tresult ZHostContextMenu::getItem(int32 index, Item& item, IContextMenuTarget** target) {
  if (index < 0 || index >= getItemCount()) return kInvalidArgument;
  const Entry& entry = entries_[static_cast<size_t>(index)];
  // Clearing the item first supplies the zero after the name, of which at most 127 units are
  // copied.
  item = Item{};
  for (size_t i = 0; i < entry.name.size() && i < 127; ++i) item.name[i] = entry.name[i];
  item.tag = entry.tag;
  item.flags = entry.flags;
  // The target is lent without an added reference; the menu's own reference keeps it alive while
  // the entry exists.
  if (target != nullptr) *target = entry.target;
  return kResultOk;
}

// Appends an entry without looking for an equal one. The name ends at its first zero or after 128
// units, and a target, which may be null, gains a reference held until the entry is removed or the
// menu dies.
tresult ZHostContextMenu::addItem(const Item& item, IContextMenuTarget* target) {
  std::u16string name;
  for (int32 i = 0; i < 128 && item.name[i] != 0; ++i) name.push_back(static_cast<char16_t>(item.name[i]));
  if (target != nullptr) target->addRef();
  entries_.push_back({name, item.tag, item.flags, target});
  return kResultOk;
}

// Removes the first entry whose tag and target both match; name and flags are not compared. With
// no match it answers kResultFalse and changes nothing.
tresult ZHostContextMenu::removeItem(const Item& item, IContextMenuTarget* target) {
  for (auto e = entries_.begin(); e != entries_.end(); ++e) {
    if (e->tag != item.tag || e->target != target) continue;
    if (e->target != nullptr) e->target->release();
    entries_.erase(e);
    return kResultOk;
  }
  return kResultFalse;
}

tresult ZHostContextMenu::popup(UCoord x, UCoord y) {
  ++popups_;
  x_ = x;
  y_ = y;
  thread_ = std::this_thread::get_id();
  // The first entry that has the chosen tag, is no separator and has a target is carried out, and
  // its target's result becomes the popup's. The function returns straight from that call, so the
  // loop does not go on over entries the target may have changed. With no such entry the popup
  // ends with kResultOk.
  for (const Entry& entry : entries_)
    if (entry.tag == chosen_ && (entry.flags & IContextMenuItem::kIsSeparator) == 0 && entry.target != nullptr)
      return entry.target->executeMenuItem(entry.tag);
  return kResultOk;
}

tresult ZHostComponentHandler::beginEdit(ParamID id) {
  Record('b', id, 0.0);
  return kResultOk;
}

tresult ZHostComponentHandler::performEdit(ParamID id, ParamValue valueNormalized) {
  Record('p', id, valueNormalized);
  return kResultOk;
}

tresult ZHostComponentHandler::endEdit(ParamID id) {
  Record('e', id, 0.0);
  return kResultOk;
}

tresult ZHostComponentHandler::restartComponent(int32 flags) {
  // A double holds every 32-bit integer exactly, so the flags can be read back from the value
  // without loss.
  Record('r', 0, static_cast<double>(flags));
  return kResultOk;
}

std::vector<ZHostComponentHandler::Call> ZHostComponentHandler::Calls() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return calls_;
}

void ZHostComponentHandler::ClearCalls() {
  std::lock_guard<std::mutex> guard(mutex_);
  calls_.clear();
}

void ZHostComponentHandler::Record(char kind, ParamID id, double value) {
  // Thread and time are taken before the lock, so waiting for another thread does not delay the
  // recorded time.
  const Call call{kind, id, value, std::this_thread::get_id(), std::chrono::steady_clock::now()};
  std::lock_guard<std::mutex> guard(mutex_);
  calls_.push_back(call);
}

// --- parameter changes

tresult ZHostParamValueQueue::queryInterface(const TUID iid, void** obj) {
  return LookUp<IParamValueQueue>(this, iid, obj);
}

tresult ZHostParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return kResultFalse;
  sampleOffset = points_[static_cast<size_t>(index)].first;
  value = points_[static_cast<size_t>(index)].second;
  return kResultOk;
}

// Points stay in the order they are added: they are neither sorted by offset nor merged when
// offsets repeat.
tresult ZHostParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  points_.emplace_back(sampleOffset, value);
  index = getPointCount() - 1;
  return kResultOk;
}

ZHostParameterChanges::~ZHostParameterChanges() {
  for (ZHostParamValueQueue* queue : queues_) queue->Release();
}

tresult ZHostParameterChanges::queryInterface(const TUID iid, void** obj) {
  return LookUp<IParameterChanges>(this, iid, obj);
}

IParamValueQueue* ZHostParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= getParameterCount()) return nullptr;
  return queues_[static_cast<size_t>(index)];
}

// Keeps one queue per parameter: a known id gives back its existing queue and position, a new id
// appends one. The pointer is lent without an added reference and stays valid while this object
// lives.
IParamValueQueue* ZHostParameterChanges::addParameterData(const ParamID& id, int32& index) {
  for (size_t i = 0; i < queues_.size(); ++i) {
    if (queues_[i]->getParameterId() == id) {
      index = static_cast<int32>(i);
      return queues_[i];
    }
  }
  queues_.push_back(new ZHostParamValueQueue(id));
  index = getParameterCount() - 1;
  return queues_.back();
}

void ZHostParameterChanges::Add(ParamID id, int32 offset, double value) {
  int32 index = 0;
  IParamValueQueue* queue = addParameterData(id, index);
  // The index now receives the point's position in place of the queue's; neither is needed here.
  // Adding parameter 7 at offsets 0 and 64 gives one queue with two points.
  queue->addPoint(offset, value, index);
}

// --- events

tresult ZHostEventList::queryInterface(const TUID iid, void** obj) { return LookUp<IEventList>(this, iid, obj); }

tresult ZHostEventList::getEvent(int32 index, Event& e) {
  if (index < 0 || index >= getEventCount()) return kResultFalse;
  e = events[static_cast<size_t>(index)];
  return kResultOk;
}

tresult ZHostEventList::addEvent(Event& e) {
  events.push_back(e);
  return kResultOk;
}

// --- stream

tresult ZHostStream::queryInterface(const TUID iid, void** obj) { return LookUp<IBStream>(this, iid, obj); }

// Gives the smallest of the bytes asked for, the bytes left and readPiece when that is set. With
// 10 bytes stored and position 8, a request for 4 gives 2. At or past the end, or for a request of
// zero bytes, it answers kResultFalse with a count of 0.
tresult ZHostStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  if (numBytesRead != nullptr) *numBytesRead = 0;
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  int64_t n = std::min<int64_t>(numBytes, static_cast<int64_t>(bytes.size()) - position);
  if (readPiece > 0) n = std::min<int64_t>(n, readPiece);
  if (n <= 0) return kResultFalse;
  std::memcpy(buffer, bytes.data() + position, static_cast<size_t>(n));
  position += n;
  if (numBytesRead != nullptr) *numBytesRead = static_cast<int32>(n);
  return kResultOk;
}

tresult ZHostStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  // Counted before any check, so refused writes are included.
  ++writeCalls;
  if (numBytesWritten != nullptr) *numBytesWritten = 0;
  if (failWrites) return kResultFalse;
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  // With a limit of 4, a write of 10 bytes stores 4, reports 4 and still answers kResultOk, so the
  // caller must look at the count to send the rest.
  if (writeLimit > 0) numBytes = std::min(numBytes, writeLimit);
  const size_t end = static_cast<size_t>(position) + static_cast<size_t>(numBytes);
  // The stream grows only when the write passes its end; a write inside it overwrites. If the
  // position was beyond the end, the gap is filled with zeros.
  if (bytes.size() < end) bytes.resize(end);
  std::memcpy(bytes.data() + position, buffer, static_cast<size_t>(numBytes));
  position = static_cast<int64_t>(end);
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return kResultOk;
}

// A mode other than current or end counts from the start. A target before the start is refused
// with the position unchanged, but one past the end is accepted.
tresult ZHostStream::seek(int64 pos, int32 mode, int64* result) {
  int64_t target = pos;
  if (mode == kIBSeekCur) target += position;
  if (mode == kIBSeekEnd) target += static_cast<int64_t>(bytes.size());
  if (target < 0) return kResultFalse;
  position = target;
  if (result != nullptr) *result = position;
  return kResultOk;
}

tresult ZHostStream::tell(int64* pos) {
  if (pos == nullptr) return kInvalidArgument;
  *pos = position;
  return kResultOk;
}

// --- attribute list

tresult ZHostAttributeList::queryInterface(const TUID iid, void** obj) {
  return LookUp<IAttributeList>(this, iid, obj);
}

tresult ZHostAttributeList::setInt(AttrID id, int64 value) {
  // Each value type has its own map, so one key can hold an integer and a string side by side.
  // Setting a key again replaces the value of that type.
  ints_[id] = value;
  return kResultOk;
}

tresult ZHostAttributeList::getInt(AttrID id, int64& value) {
  const auto it = ints_.find(id);
  if (it == ints_.end()) return kResultFalse;
  value = it->second;
  return kResultOk;
}

tresult ZHostAttributeList::setFloat(AttrID id, double value) {
  floats_[id] = value;
  return kResultOk;
}

tresult ZHostAttributeList::getFloat(AttrID id, double& value) {
  const auto it = floats_.find(id);
  if (it == floats_.end()) return kResultFalse;
  value = it->second;
  return kResultOk;
}

tresult ZHostAttributeList::setString(AttrID id, const TChar* string) {
  strings_[id] = string == nullptr ? std::u16string() : std::u16string(string);
  return kResultOk;
}

tresult ZHostAttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes) {
  const auto it = strings_.find(id);
  if (it == strings_.end() || string == nullptr || sizeInBytes < sizeof(TChar)) return kResultFalse;
  // The size is in bytes and one unit is kept for the terminating zero: 8 bytes leave room for 3
  // units. A longer string is cut and still answers kResultOk.
  const size_t room = sizeInBytes / sizeof(TChar) - 1;
  const size_t n = std::min(room, it->second.size());
  std::memcpy(string, it->second.data(), n * sizeof(TChar));
  string[n] = 0;
  return kResultOk;
}

tresult ZHostAttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes) {
  const auto* begin = static_cast<const uint8_t*>(data);
  binaries_[id] = std::vector<uint8_t>(begin, begin + sizeInBytes);
  return kResultOk;
}

tresult ZHostAttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes) {
  const auto it = binaries_.find(id);
  if (it == binaries_.end()) return kResultFalse;
  // Points into the stored vector rather than at a copy, so it holds only until this key is set
  // again or the list is destroyed.
  data = it->second.data();
  sizeInBytes = static_cast<uint32>(it->second.size());
  return kResultOk;
}

// --- texts

std::string ToUtf8(const TChar* text, size_t maxUnits) {
  std::string out;
  for (size_t i = 0; i < maxUnits && text[i] != 0; ++i) {
    uint32_t c = text[i];
    // Joins a surrogate pair into one code point: D83D DE00 gives 10000 + F400 + 200 = 1F600 in
    // hexadecimal. The second unit must lie within maxUnits, and is skipped once used.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < maxUnits && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    // The size of the code point picks one to four bytes: E9 becomes C3 A9, 20AC becomes E2 82 AC
    // and 1F600 becomes F0 9F 98 80.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// ASCII and Latin-1 are enough for the names a test sends.
std::u16string ToUtf16(const std::string& text) {
  std::u16string out;
  // Read as unsigned char so that bytes from 80 up keep their value: E9 becomes 00E9 and is not
  // sign-extended to FFE9.
  for (unsigned char c : text) out.push_back(c);
  return out;
}

}  // namespace zvst3host
