// Every interface method sits in the slot that the published vtable facts
// give it. Under the Itanium C++ ABI a pointer to a virtual member holds
// 1 + the byte offset of its slot in the table, so each declaration can be
// checked against the slot number written out from the facts. A method
// declared out of order, a missing method or a virtual destructor in an
// interface shifts a slot and fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "hosts/vst3/Vst3AudioProcessor.h"
#include "hosts/vst3/Vst3Component.h"
#include "hosts/vst3/Vst3ContextMenu.h"
#include "hosts/vst3/Vst3EditController.h"
#include "hosts/vst3/Vst3Events.h"
#include "hosts/vst3/Vst3HostApplication.h"
#include "hosts/vst3/Vst3Message.h"
#include "hosts/vst3/Vst3ParameterChanges.h"
#include "hosts/vst3/Vst3PlugView.h"
#include "hosts/vst3/Vst3Stream.h"
#include "hosts/vst3/Vst3Units.h"

namespace vst3_slot_test {

using namespace vst3;

namespace {

// Turns a pointer to a virtual member into its zero-based place in the table. With 8-byte pointers
// a method in slot 3 sits at byte offset 24, so the pointer holds 25, and (25 - 1) / 8 gives 3
// again. The type M is deduced from &I::m, which needs a name with one overload: an overloaded
// interface method would not compile here.
template <class M>
long SlotOf(M member) {
  // A member pointer under this ABI is two words, the function word and the adjustment of this. A
  // compiler with another layout stops the build here, before the copy below could read past the
  // member pointer or miss part of it.
  static_assert(sizeof(M) == 2 * sizeof(uintptr_t));
  uintptr_t raw[2];
  // The language has no cast from a member pointer to an integer, and memcpy reads its bytes
  // without breaking the aliasing rules. Only the first word is used afterwards.
  std::memcpy(raw, &member, sizeof raw);
  // Table offsets are multiples of the pointer size, so the added 1 leaves the low bit set for a
  // virtual member. The address of an ordinary function is even. The answer -1 equals no published
  // slot, so a method that lost its virtual shows up as a mismatch.
  if ((raw[0] & 1) == 0) return -1;  // not a virtual member
  return static_cast<long>((raw[0] - 1) / sizeof(void*));
}

// One row of the comparison: the slot that the compiler gave the method beside the slot number
// written by hand. The two must come from different sources, or the check would compare a number
// with itself.
struct SlotCase {
  // Text for the failure message, since a slot number alone does not say which interface it
  // belongs to.
  const char* method;
  long declared;
  // Counted from 0 at the start of the table, with the inherited methods included.
  long published;
};

#define SLOT(I, m, k) {#I "::" #m, SlotOf(&I::m), k}

// Interfaces: one table pointer, nothing else, and no destructor slots.
template <class... I>
constexpr bool AllPlainInterfaces() {
  // The size rule refuses data members and a second table pointer, which a second polymorphic base
  // would bring. The abstract rule asks for at least one pure virtual method. A virtual destructor
  // takes two slots under this ABI, so one declared before a method would move that method from
  // slot 3 to slot 5; one declared last would move nothing in the table below, and this check
  // still catches it.
  return ((sizeof(I) == sizeof(void*) && std::is_abstract_v<I> && !std::has_virtual_destructor_v<I> &&
           std::is_polymorphic_v<I>) &&
          ...);
}
// Checked while compiling, so an interface that breaks a rule stops the build before a test runs.
// A new interface belongs in this list as well as in the slot table, because the table does not
// look at size or destructor.
static_assert(AllPlainInterfaces<FUnknown, IPluginBase, IPluginFactory, IPluginFactory2, IPluginFactory3,
                                 IComponent, IAudioProcessor, IProcessContextRequirements, IEditController,
                                 IEditController2, IMidiMapping, IComponentHandler, IComponentHandler2,
                                 IComponentHandler3, IContextMenu, IContextMenuTarget, IUnitInfo, IConnectionPoint,
                                 IMessage, IAttributeList, ChannelContext::IInfoListener, IBStream, ISizeableStream,
                                 IParameterChanges, IParamValueQueue, IEventList, IHostApplication, IPlugView,
                                 IPlugFrame, IPlugViewContentScaleSupport, IParameterFinder, Linux::IRunLoop,
                                 Linux::IEventHandler, Linux::ITimerHandler>());

// The numbering follows the inheritance. FUnknown takes slots 0 to 2, so an interface directly on
// top of it starts at 3. IPluginBase adds 3 and 4, which is why the own methods of IComponent and
// IEditController start at 5. The factories form a chain: IPluginFactory fills 3 to 6,
// IPluginFactory2 adds 7, and IPluginFactory3 adds 8 and 9. A method added to a base therefore
// moves the rows of its descendants too.
const SlotCase kSlots[] = {
    SLOT(FUnknown, queryInterface, 0),
    SLOT(FUnknown, addRef, 1),
    SLOT(FUnknown, release, 2),
    SLOT(IPluginBase, initialize, 3),
    SLOT(IPluginBase, terminate, 4),
    SLOT(IPluginFactory, getFactoryInfo, 3),
    SLOT(IPluginFactory, countClasses, 4),
    SLOT(IPluginFactory, getClassInfo, 5),
    SLOT(IPluginFactory, createInstance, 6),
    SLOT(IPluginFactory2, getClassInfo2, 7),
    SLOT(IPluginFactory3, getClassInfoUnicode, 8),
    SLOT(IPluginFactory3, setHostContext, 9),
    SLOT(IComponent, initialize, 3),
    SLOT(IComponent, getControllerClassId, 5),
    SLOT(IComponent, setIoMode, 6),
    SLOT(IComponent, getBusCount, 7),
    SLOT(IComponent, getBusInfo, 8),
    SLOT(IComponent, getRoutingInfo, 9),
    SLOT(IComponent, activateBus, 10),
    SLOT(IComponent, setActive, 11),
    SLOT(IComponent, setState, 12),
    SLOT(IComponent, getState, 13),
    SLOT(IAudioProcessor, setBusArrangements, 3),
    SLOT(IAudioProcessor, getBusArrangement, 4),
    SLOT(IAudioProcessor, canProcessSampleSize, 5),
    SLOT(IAudioProcessor, getLatencySamples, 6),
    SLOT(IAudioProcessor, setupProcessing, 7),
    SLOT(IAudioProcessor, setProcessing, 8),
    SLOT(IAudioProcessor, process, 9),
    SLOT(IAudioProcessor, getTailSamples, 10),
    SLOT(IProcessContextRequirements, getProcessContextRequirements, 3),
    SLOT(IEditController, setComponentState, 5),
    SLOT(IEditController, setState, 6),
    SLOT(IEditController, getState, 7),
    SLOT(IEditController, getParameterCount, 8),
    SLOT(IEditController, getParameterInfo, 9),
    SLOT(IEditController, getParamStringByValue, 10),
    SLOT(IEditController, getParamValueByString, 11),
    SLOT(IEditController, normalizedParamToPlain, 12),
    SLOT(IEditController, plainParamToNormalized, 13),
    SLOT(IEditController, getParamNormalized, 14),
    SLOT(IEditController, setParamNormalized, 15),
    SLOT(IEditController, setComponentHandler, 16),
    SLOT(IEditController, createView, 17),
    SLOT(IEditController2, setKnobMode, 3),
    SLOT(IEditController2, openHelp, 4),
    SLOT(IEditController2, openAboutBox, 5),
    SLOT(IMidiMapping, getMidiControllerAssignment, 3),
    SLOT(ChannelContext::IInfoListener, setChannelContextInfos, 3),
    SLOT(IUnitInfo, getUnitCount, 3),
    SLOT(IUnitInfo, getUnitInfo, 4),
    SLOT(IUnitInfo, getProgramListCount, 5),
    SLOT(IUnitInfo, getProgramListInfo, 6),
    SLOT(IUnitInfo, getProgramName, 7),
    SLOT(IUnitInfo, getProgramInfo, 8),
    SLOT(IUnitInfo, hasProgramPitchNames, 9),
    SLOT(IUnitInfo, getProgramPitchName, 10),
    SLOT(IUnitInfo, getSelectedUnit, 11),
    SLOT(IUnitInfo, selectUnit, 12),
    SLOT(IUnitInfo, getUnitByBus, 13),
    SLOT(IUnitInfo, setUnitProgramData, 14),
    SLOT(IConnectionPoint, connect, 3),
    SLOT(IConnectionPoint, disconnect, 4),
    SLOT(IConnectionPoint, notify, 5),
    SLOT(IMessage, getMessageID, 3),
    SLOT(IMessage, setMessageID, 4),
    SLOT(IMessage, getAttributes, 5),
    SLOT(IAttributeList, setInt, 3),
    SLOT(IAttributeList, getInt, 4),
    SLOT(IAttributeList, setFloat, 5),
    SLOT(IAttributeList, getFloat, 6),
    SLOT(IAttributeList, setString, 7),
    SLOT(IAttributeList, getString, 8),
    SLOT(IAttributeList, setBinary, 9),
    SLOT(IAttributeList, getBinary, 10),
    SLOT(IBStream, read, 3),
    SLOT(IBStream, write, 4),
    SLOT(IBStream, seek, 5),
    SLOT(IBStream, tell, 6),
    SLOT(ISizeableStream, getStreamSize, 3),
    SLOT(ISizeableStream, setStreamSize, 4),
    SLOT(IParameterChanges, getParameterCount, 3),
    SLOT(IParameterChanges, getParameterData, 4),
    SLOT(IParameterChanges, addParameterData, 5),
    SLOT(IParamValueQueue, getParameterId, 3),
    SLOT(IParamValueQueue, getPointCount, 4),
    SLOT(IParamValueQueue, getPoint, 5),
    SLOT(IParamValueQueue, addPoint, 6),
    SLOT(IEventList, getEventCount, 3),
    SLOT(IEventList, getEvent, 4),
    SLOT(IEventList, addEvent, 5),
    SLOT(IHostApplication, getName, 3),
    SLOT(IHostApplication, createInstance, 4),
    SLOT(IComponentHandler, beginEdit, 3),
    SLOT(IComponentHandler, performEdit, 4),
    SLOT(IComponentHandler, endEdit, 5),
    SLOT(IComponentHandler, restartComponent, 6),
    SLOT(IComponentHandler2, setDirty, 3),
    SLOT(IComponentHandler2, requestOpenEditor, 4),
    SLOT(IComponentHandler2, startGroupEdit, 5),
    SLOT(IComponentHandler2, finishGroupEdit, 6),
    SLOT(IComponentHandler3, createContextMenu, 3),
    SLOT(IContextMenu, getItemCount, 3),
    SLOT(IContextMenu, getItem, 4),
    SLOT(IContextMenu, addItem, 5),
    SLOT(IContextMenu, removeItem, 6),
    SLOT(IContextMenu, popup, 7),
    SLOT(IContextMenuTarget, executeMenuItem, 3),
    SLOT(IPlugView, isPlatformTypeSupported, 3),
    SLOT(IPlugView, attached, 4),
    SLOT(IPlugView, removed, 5),
    SLOT(IPlugView, onWheel, 6),
    SLOT(IPlugView, onKeyDown, 7),
    SLOT(IPlugView, onKeyUp, 8),
    SLOT(IPlugView, getSize, 9),
    SLOT(IPlugView, onSize, 10),
    SLOT(IPlugView, onFocus, 11),
    SLOT(IPlugView, setFrame, 12),
    SLOT(IPlugView, canResize, 13),
    SLOT(IPlugView, checkSizeConstraint, 14),
    SLOT(IPlugFrame, resizeView, 3),
    SLOT(IPlugViewContentScaleSupport, setContentScaleFactor, 3),
    SLOT(IParameterFinder, findParameter, 3),
    SLOT(Linux::IRunLoop, registerEventHandler, 3),
    SLOT(Linux::IRunLoop, unregisterEventHandler, 4),
    SLOT(Linux::IRunLoop, registerTimer, 5),
    SLOT(Linux::IRunLoop, unregisterTimer, 6),
    SLOT(Linux::IEventHandler, onFDIsSet, 3),
    SLOT(Linux::ITimerHandler, onTimer, 3),
};

}  // namespace

// The member pointers were already decoded when the table was initialised, so no interface object
// is needed and no interface method is called.
TEST(Vst3Slots, EveryMethodSitsInItsPublishedSlot) {
  // EXPECT rather than ASSERT lets the loop go on after a mismatch. One misplaced method usually
  // shifts those after it, and the full list of failures shows where the shift begins.
  for (const SlotCase& c : kSlots) EXPECT_EQ(c.declared, c.published) << c.method;
}

}  // namespace vst3_slot_test

// Not for the next file of a unity batch.
#undef SLOT
