/*
 * Builds an audio plug-in, links child plug-ins to it and takes its editor and parameters down
 * again. The constructor sets up the built-in parameters and their listeners; Initialize then
 * settles the options, creates the sub-objects through a process-wide factory and indexes the
 * parameter table. AttachChild hands locks, shared state and options to a child before running the
 * child's Initialize, so a tree is set up from the parent downwards. The oversampling listeners
 * lead to a new set-up with a latency report, and graph changes are delivered from one plug-in
 * down through its children under a single lock.
 */
#include "plugin/ZAudioPlugin.h"

#include <algorithm>
#include <cmath>

#include "core/ZException.h"
#include "dsp/ZOversampler.h"
#include "gui/ZPluginEditorWindow.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZParameterRegistration.h"
#include "plugin/ZPluginConfiguration.h"
#include "system/ZModule.h"

namespace {

const char* const kOversamplingItems[] = {"1x", "2x",  "3x",  "4x",   "5x",   "6x",   "7x",   "8x",
                                          "16x", "32x", "64x", "128x", "256x", "512x", "1024x"};
// Must equal the number of entries above, since SetItems gets the array as a bare pointer and this
// count.
constexpr int32_t kOversamplingItemCount = 15;
constexpr uint8_t kHostAutomatable = 0x80;
constexpr int32_t kSurroundChannelMode = 11;
constexpr int32_t kModulatorVariant = 90000;

// Shared by all instances and not owned here. It has to be set before Initialize runs, because
// without a factory Make returns null and no sub-objects come into being.
ZPluginSubObjectFactory* g_subObjectFactory = nullptr;

}  // namespace

void ZAudioPlugin::SetSubObjectFactory(ZPluginSubObjectFactory* factory) { g_subObjectFactory = factory; }
ZPluginSubObjectFactory* ZAudioPlugin::SubObjectFactory() { return g_subObjectFactory; }

ZAudioPlugin::ZAudioPlugin(const ZPluginCreationRecord& record)
    : ZAudioPluginBase(record), ownSharedState_(std::make_unique<ZPluginSharedState>()) {
  // The plug-in starts with its own shared state; AttachChild may later point SharedState at the
  // parent's, while ownSharedState_ stays allocated.
  SharedState = ownSharedState_.get();
  SetProcessingChannels(2);

  OversamplingNormal.InitList(nullptr, ZString("Oversampling (normal)"), ZString("~"), ZString(), 0);
  OversamplingNormal.Value().SetItems(kOversamplingItems, kOversamplingItemCount);
  OversamplingNormal.OnChange.AddListener(this, &ZAudioPlugin::OversamplingNormalChanged);
  OversamplingNormal.ChangeHostFlag(ZParameterBase::kHostVisible, false);
  OversamplingOffline.InitList(nullptr, ZString("Oversampling (offline)"), ZString("~"), ZString(), 0);
  OversamplingOffline.Value().SetItems(kOversamplingItems, kOversamplingItemCount);
  OversamplingOffline.OnChange.AddListener(this, &ZAudioPlugin::OversamplingOfflineChanged);
  OversamplingOffline.ChangeHostFlag(ZParameterBase::kHostVisible, false);
  HQOversampling.InitSwitch(nullptr, ZString("HQ oversampling"), ZString("~"), ZString(), true);
  HQOversampling.OnChange.AddListener(this, &ZAudioPlugin::HQOversamplingChanged);
  HQOversampling.ChangeHostFlag(ZParameterBase::kHostVisible, false);
  Settings.Parallelization = 1;
  Bypass.InitSwitch(nullptr, ZString("Bypass"), ZString("~"), ZString(), false);
  Bypass.ChangeHostFlag(kHostAutomatable, false);

  OnLatencyChanged.AddListener(this, &ZAudioPlugin::LatencyChangedListener);
  OnMaxBlockSizeRequest.AddListener(this, &ZAudioPlugin::MaxBlockSizeListener);

  if (!ZPluginConfiguration::FlagsRead()) ZPluginConfiguration::ReadGlobalFlags();
}

// The table goes first, so that no row is left listening to a member
// parameter; the members then go in the reverse of their declaration.
ZAudioPlugin::~ZAudioPlugin() {
  // The parameters of derived classes are gone: nothing is formatted.
  Published().Discard();
  ClearParameters();
  // Undoes the AddReceiver of AttachChild, so that the parent keeps no pointer to a destroyed
  // child. The parent must therefore still exist here whenever ParentPlugin is set.
  if (ParentPlugin != nullptr) ParentPlugin->RemoveReceiver(this);
}

std::unique_ptr<ZOversamplerEngine> ZAudioPlugin::CreateOversampler() { return std::make_unique<ZOversampler>(); }

// --- lifecycle

void ZAudioPlugin::Initialize() {
  // The order matters: DefineParameters settles the channel and multi-parameter counts that
  // CreateSubObjects reads, and the sub-objects have to exist before the table is indexed.
  DefineParameters();
  CreateSubObjects();
  if (!Lightweight) {
    const bool wasSuspended = UpdatesSuspended();
    // Updates stay suspended while the table is in flux, and the earlier state comes back on both
    // the normal and the throwing path. The second ReindexParameters runs only if updates were not
    // suspended on entry; a caller that had suspended them is left to finish the job itself.
    SetUpdatesSuspended(true);
    try {
      ReindexParameters(true);
      AfterParametersRegistered();
    } catch (...) {
      SetUpdatesSuspended(wasSuspended);
      throw;
    }
    SetUpdatesSuspended(wasSuspended);
    if (!wasSuspended) ReindexParameters(true);
  }
  UpdateMaxBlockSize();
  // AttachChild sets ParentPlugin before it calls Initialize, so an attached child is not made a
  // root here.
  if (ParentPlugin == nullptr) IsRoot = true;
  Initialised = true;
  RememberParameterNamesDigest();
}

void ZAudioPlugin::DefineParameters() {
  if (IsChild) {
    ChildDefinitionMarker = true;
  } else if (Module() != nullptr) {
    Module()->SetName(Description().name);
  }
  Bypass.ChangeHostFlag(ZParameterBase::kHostVisible, false);
  // With Ambisonics on, any count above 2 becomes 64, so 6 turns into 64; mono and stereo keep
  // their count and lose SurroundCapable on the next line.
  if (MaxChannels > 2 && zconfig::Ambisonics != 0) MaxChannels = 64;
  if (MaxChannels <= 2) SurroundCapable = false;
  if (!ProcessingOptionsEnabled) {
    OversamplingParametersRegistered = false;
    AutomaticGain = false;
    Settings.Option.AutomaticGain = 0;
  }
  if (!Lightweight) {
    ModulationCapable = true;
    if (PublicMultiParameterCount > 0) MultiParameterCount = PublicMultiParameterCount;
  }
}

void ZAudioPlugin::CreateSubObjects() {
  // Copied only now because DefineParameters may have changed MaxChannels; ChannelEnabledWork has
  // to be taken after the count is applied.
  Settings.Surround.SetChannelCount(MaxChannels);
  ChannelEnabledWork = Settings.Surround.ChannelEnabled;
  // A lightweight plug-in gets no sub-objects. As a child of a parent without parameter groups it
  // also gives up its own parameter table.
  if (Lightweight) {
    if (IsChild && ParentPlugin != nullptr && !ParentPlugin->ParameterGroupsEnabled) {
      OwnParameterTable = false;
      SetTableEnabled(false);
    }
    return;
  }
  CreateMultiParameters(MultiParameterCount);
  CreateModulators(ModulatorCount);
  // Adds a second input bus as the side chain for modulators. It has to follow CreateModulators,
  // since the test looks at the list of those really made, not at ModulatorCount.
  if (InputBuses() == 1 && !ModulatorList.empty() && ModulatorSideChain && ParentPlugin != nullptr) {
    SetBusCounts(2, OutputBuses());
    SideChainAdded = true;
  }
  if (IsChild) {
    // The count itself is zeroed rather than the call just skipped, because CreateNoteControllers
    // below uses the same count: a child gets neither kind of controller.
    MIDIControllerCount = 0;
  } else {
    CreateMIDIControllers(MIDIControllerCount);
  }
  CreateNoteControllers(MIDIControllerCount);
  if (ArpeggiatorEnabled) {
    std::unique_ptr<ZPluginSubObject> arp(Make(ZPluginSubObjectFactory::kArpeggiator, 0, 0));
    if (arp) {
      OwnArpeggiator = std::move(arp);
      // A plain pointer to the object that OwnArpeggiator owns, valid only as long as that one is.
      // The flag is set only if the factory really delivered an arpeggiator.
      ArpeggiatorStep = OwnArpeggiator.get();
      HasArpeggiator = true;
    }
  }
  if (ParameterLockAllowed && ParameterLockEnabled) {
    std::unique_ptr<ZPluginSubObject> lock(Make(ZPluginSubObjectFactory::kParameterLock, 0, 0));
    if (lock) ParameterLockObject = std::move(lock);
  }
  // The adapters declare a MIDI input for a plug-in that learns from it.
  if (!ControllerList.empty() || !NoteControllerList.empty()) ReceivesMIDI = true;
}

// Returns an object that the caller owns and wraps in a unique_ptr at once. Null means there is no
// factory or it made nothing, and every caller has to allow for it.
ZPluginSubObject* ZAudioPlugin::Make(int32_t kind, int32_t index, int32_t variant) {
  if (g_subObjectFactory == nullptr) return nullptr;
  return g_subObjectFactory->Create(static_cast<ZPluginSubObjectFactory::Kind>(kind), *this, index, variant);
}

void ZAudioPlugin::CreateMultiParameters(int32_t count) {
  // Both flags follow the requested count, not the number of objects made: 16 sets the first, 32
  // sets both.
  if (count >= 16) ManyMultiParameters = true;
  if (count >= 32) VeryManyMultiParameters = true;
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<ZPluginSubObject> object(Make(ZPluginSubObjectFactory::kMultiParameter, i, 0));
    if (object) MultiParameterList.push_back(std::move(object));
  }
  Rare.MultiParametersCreated = true;
}

void ZAudioPlugin::CreateModulators(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    // With ModulatorVariantFrom = 4, modulators 0 to 3 get variant 0 and those from 4 on get
    // kModulatorVariant.
    const int32_t variant = i >= ModulatorVariantFrom ? kModulatorVariant : 0;
    std::unique_ptr<ZPluginSubObject> object(Make(ZPluginSubObjectFactory::kModulator, i, variant));
    // A modulator that was not made leaves no gap in ModulatorList, so a list position can be
    // lower than the index given to the factory.
    if (!object) continue;
    // The receiver and provider lists hold plain pointers taken from the object. Moving the
    // unique_ptr below leaves the object where it is, so they stay valid while ModulatorList owns
    // it.
    if (ZMIDIProcessorBase* midi = object->MIDIPart()) AddReceiver(midi);
    if (ZParameterProvider* provider = object->ParameterProvider()) FirstProviders().push_back(provider);
    ModulatorList.push_back(std::move(object));
    Rare.ModulatorsMade = true;
  }
  SubObjectsCreated = true;
  ModulatorsEnabled = true;
}

void ZAudioPlugin::CreateMIDIControllers(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<ZPluginSubObject> object(Make(ZPluginSubObjectFactory::kMIDIController, i, 0));
    if (!object) continue;
    // ControllerList only refers to the controllers; MIDIControllers owns the objects behind them.
    // An object that offers no controller state is kept but not listed.
    if (ZMIDIControllerState* controller = object->AsMIDIController()) ControllerList.push_back(controller);
    MIDIControllers.push_back(std::move(object));
  }
  SubObjectsCreated = true;
}

void ZAudioPlugin::CreateNoteControllers(int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    std::unique_ptr<ZPluginSubObject> object(Make(ZPluginSubObjectFactory::kNoteController, i, 0));
    if (!object) continue;
    if (ZMIDINoteControllerState* controller = object->AsNoteController()) NoteControllerList.push_back(controller);
    NoteControllers.push_back(std::move(object));
  }
  SubObjectsCreated = true;
}

void ZAudioPlugin::CreateOwnLocks() {
  // AttachChild reads this flag and calls CreateOwnLocks on the child, which passes the choice on
  // to children attached further down. It affects only children attached afterwards.
  ChildrenOwnLocks = true;
  ZPresetable::CreateOwnLocks();
}

void ZAudioPlugin::AttachChild(ZAudioPlugin& child, bool forwardLatencyEvent) {
  if (ChildrenOwnLocks)
    child.CreateOwnLocks();
  else
    child.UseLocksOf(*this);
  // Everything from here to Initialize is set beforehand because Initialize and the steps it calls
  // read it, such as IsChild, ParentPlugin and the bus counts.
  child.ParentPlugin = this;
  child.SetParentPlugin(this);
  if (child.SharedState == nullptr || child.SharedState->owner == nullptr) child.SharedState = SharedState;
  child.IsChild = true;
  child.IsRoot = false;
  uint8_t flags = static_cast<uint8_t>(child.RootFlags() | ZPresetable::kRootEmbedded);
  // The embedded flag is set on every child, the inherited flag only where this plug-in carries
  // it, so that it travels down the tree.
  if ((RootFlags() & ZPresetable::kRootInherited) != 0) flags |= ZPresetable::kRootInherited;
  child.SetRootFlags(flags);
  child.ModulationCapable = ModulationCapable;
  HandDownModuleOptions(child);
  child.DisplayBits[0] = DisplayBits[0];
  child.DisplayBits[1] = DisplayBits[1];
  // Cuts the child to one input bus unless inputs are shared. Initialize may still bring it back
  // to two for a modulator side chain.
  if (!ChildInputsShared && child.InputBuses() >= 2) child.SetBusCounts(1, child.OutputBuses());
  child.Settings.ChannelMode = kSurroundChannelMode;
  child.Initialize();
  // Initialize has already run this for a child that is not lightweight, so the method has to bear
  // a second run.
  child.AfterParametersRegistered();
  if (InheritedKind) child.InheritedKind = true;
  // The listeners are added after Initialize, so events raised while the child sets itself up do
  // not reach the parent through them.
  child.OnParametersCleared.AddListener(static_cast<ZAudioPluginBase*>(this),
                                        &ZAudioPluginBase::ForwardParametersCleared);
  child.OnParametersRegistered.AddListener(this, &ZAudioPlugin::ChildParametersChanged);
  if (forwardLatencyEvent)
    child.OnLatencyChanged.AddListener(static_cast<ZAudioPluginBase*>(this), &ZAudioPluginBase::ForwardLatencyChanged);
  child.OnMaxBlockSizeRequest.AddListener(static_cast<ZAudioPluginBase*>(this),
                                          &ZAudioPluginBase::ForwardMaxBlockSizeRequest);
  if (ChildMIDIJoinsParent) AddReceiver(&child);
}

void ZAudioPlugin::ChildParametersChanged(ZPluginEventPayload* payload) { ChildParametersListener(payload); }

void ZAudioPlugin::ResetArpeggiator() {
  if (OwnArpeggiator) OwnArpeggiator->Reset();
}

void ZAudioPlugin::Clear() {
  ResetArpeggiator();
  OwnParameters().clear();
  OwnParameters().shrink_to_fit();
  ClearParameters();
  DestroyPluginWindow();
  if (ParentPlugin != nullptr) ParentPlugin->RemoveReceiver(this);
}

// Nothing may escape a noexcept function, or the process would terminate: a ZException is dropped
// silently and anything else is reported.
void ZAudioPlugin::DestroyPluginWindow() noexcept {
  SetUndoControls(nullptr, nullptr);
  try {
    // A menu or dialog still open over the editor (an instance released
    // with its view) ends and unwinds before anything it shows goes; one
    // on another thread's fiber (a release off the user-interface thread)
    // is never resumed, since its frames refer to the editor.
    if (EditorWindow) {
      EditorWindow->EndModalWindows();
      EditorWindow->ForsakeModalWindows();
    }
    {
      // The inner block releases the GUI lock before the editor is detached and handed over below.
      ZLockRefGuard guard(GUILock);
      DestroyEditorContents();
    }
    // A menu or dialog shown in another thread's own call may still be
    // nested in the editor past the teardown's bounded wait for it: the
    // editor lets go of this plug-in now, and goes once that frame has
    // left (at once when none is under way), never while it may return
    // into it.
    if (EditorWindow) {
      EditorWindow->DetachFromPlugin();
      // The reference is taken first because the call moves EditorWindow away as its own argument;
      // from then on the editor's lifetime is no longer tied to this plug-in.
      ZPluginEditorWindow& editor = *EditorWindow;
      editor.KeepUntilModalsUnwound(std::move(EditorWindow));
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::DestroyPluginWindow");
  }
}

void ZAudioPlugin::EnsureOversampler(bool configure) {
  // A factor of 1 or less resets the figures but keeps an existing oversampler object for later
  // use.
  if (OversamplingFactor <= 1) {
    LastOversamplerFactor = 1;
    OversamplerLatency = 0;
    return;
  }
  if (!Oversampler) Oversampler = CreateOversampler();
  // Without configure the call only makes sure that the object exists; its settings and the
  // latency stay as they were.
  if (!Oversampler || !configure) return;
  ZLockRefGuard guard(SettingsLock());
  Oversampler->Configure(HostSampleRate, OversamplingFactor, HQOversampling.IsOn());
  LastOversamplerFactor = OversamplingFactor;
  // Integer arithmetic from left to right: a latency of 5 at factor 3 gives 15 / 2 = 7. Configure
  // has to come first, so that GetLatency answers for the new settings.
  OversamplerLatency = Oversampler->GetLatency() * OversamplingFactor / 2;
  // Host blocks up to the announced (or configured) maximum then run
  // without allocating.
  Oversampler->SetChannelCount(std::max(InputBuses(), OutputBuses()) * ChannelsHandled,
                               std::max({ConfiguredMaxBlockSize, HostMaxBlockSize, 1}));
}

// --- set-up: ZAudioPluginSetup.cpp and ZAudioPluginLatency.cpp

// --- listeners

void ZAudioPlugin::OversamplingNormalChanged(ZParameterEventPayload*) {
  // The normal and offline factors each cause a new set-up only in their own mode; a change to the
  // one not in use does nothing here.
  if (!Offline) SetupAndReportLatency();
}

void ZAudioPlugin::OversamplingOfflineChanged(ZParameterEventPayload*) {
  if (Offline) SetupAndReportLatency();
}

void ZAudioPlugin::HQOversamplingChanged(ZParameterEventPayload*) {
  if (!Offline) SetupAndReportLatency();
}

void ZAudioPlugin::LatencyChangedListener(ZPluginEventPayload* payload) {
  // A non-null third field starts a countdown of a quarter of a second in samples, 12000 at 48
  // kHz; a null one sets it to 0.
  LatencyRecheckCountdown = payload->third != nullptr ? static_cast<int32_t>(std::lround(HostSampleRate * 0.25)) : 0;
}

void ZAudioPlugin::DeliverGraphChangeNotices() {
  // Nothing marked in the graph since the last tick: no lock is taken, so a
  // host value never meets the table held by a tick that has nothing to do.
  if (!TakeGraphWork()) return;
  try {
    // The root's parameter lock keeps the graph as it is meanwhile.
    ZLockRefGuard graph(ParameterLock());
    DeliverGraphWork();
  } catch (const ZException&) {
    // Marks the work again, so that the next call tries once more instead of returning at
    // TakeGraphWork.
    MarkGraphWork();
  } catch (...) {
    MarkGraphWork();
    ZReportSystemException("ZAudioPlugin::DeliverGraphChangeNotices");
  }
}

void ZAudioPlugin::DeliverGraphWork() {
  // Each plug-in delivers its own notices and stalled host values before its children do. The
  // recursion takes no lock of its own and relies on the one held by DeliverGraphChangeNotices.
  DeliverChangeNotices();
  SetStalledHostValues();
  for (int32_t i = 0; i < ChildPluginCount(); ++i)
    if (ZAudioPlugin* child = ChildPlugin(i)) child->DeliverGraphWork();
}
