#include "gui/windows/ZGuiSettings.h"

#include <algorithm>

#include "core/ZException.h"
#include "dsp/ZWaveshaper.h"
#include "plugin/ZAudioPlugin.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"
#include "system/ZModule.h"

std::atomic<int32_t> ZGuiSettings::OpenGLMode{2};
std::atomic<bool> ZGuiSettings::GpuOnSoftwareRenderer{false};
std::atomic<bool> ZGuiSettings::HighDpi{true};
std::atomic<int32_t> ZGuiSettings::FramesPerSecond{ZGuiSettings::kDefaultFramesPerSecond};
std::atomic<bool> ZGuiSettings::PluginKeyboardInput{false};
std::atomic<bool> ZGuiSettings::ForwardPluginKeyboardInput{true};
std::atomic<bool> ZGuiSettings::CheckForUpdates{true};
std::atomic<int32_t> ZGuiSettings::SamplePreloadingLength{1};
std::atomic<int32_t> ZGuiSettings::SampleMaxMemory{10000};
std::atomic<bool> ZGuiSettings::SampleMinimizeSize{true};
std::atomic<int32_t> ZGuiSettings::ParallelLoadingThreads{4};
std::mutex ZGuiSettings::sampleRootLock_;
ZString ZGuiSettings::sampleRoot_;

namespace {

// One key both ways. Loading: the attribute converted, or the default when
// the node lacks it. Saving: removed when the value is the default, else
// set (an existing attribute keeps its place, a new one goes last).
// Booleans are written as 8-bit integers and read as any integer, non-zero
// meaning true.
void StoreGuiInt(const ZStoreContext& context, const ZHashedName& key, int32_t& value, int32_t defaultValue) {
  ZDataNode& node = *context.node;
  if (!context.IsSaving()) {
    value = node.HasAttribute(key) ? node.GetAttribute().GetInt32() : defaultValue;
  } else if (value == defaultValue) {
    node.RemoveAttribute(key);
  } else {
    node.SetAttribute(key, ZVariant(value));
  }
}

void StoreGuiBool(const ZStoreContext& context, const ZHashedName& key, bool& value, bool defaultValue) {
  ZDataNode& node = *context.node;
  if (!context.IsSaving()) {
    value = node.HasAttribute(key) ? node.GetAttribute().GetInt32() != 0 : defaultValue;
  } else if (value == defaultValue) {
    node.RemoveAttribute(key);
  } else {
    node.SetAttribute(key, ZVariant(static_cast<int8_t>(value ? 1 : 0)));
  }
}

// The same for a setting kept in an atomic: a load stores the value read.
void StoreGuiAtomic(const ZStoreContext& context, const ZHashedName& key, std::atomic<int32_t>& setting,
                    int32_t defaultValue) {
  int32_t value = setting.load(std::memory_order_relaxed);
  StoreGuiInt(context, key, value, defaultValue);
  setting.store(value, std::memory_order_relaxed);
}

void StoreGuiAtomic(const ZStoreContext& context, const ZHashedName& key, std::atomic<bool>& setting,
                    bool defaultValue) {
  bool value = setting.load(std::memory_order_relaxed);
  StoreGuiBool(context, key, value, defaultValue);
  setting.store(value, std::memory_order_relaxed);
}

bool SameFolderIgnoringCase(const ZString& a, const ZString& b) {
  return a.Length() == b.Length() && a.CompareNoCase(0, b, 0, a.Length()) == 0;
}

}  // namespace

ZString ZGuiSettings::SampleRoot() {
  std::lock_guard<std::mutex> guard(sampleRootLock_);
  return sampleRoot_;
}

void ZGuiSettings::SetSampleRoot(const ZString& folder) {
  std::lock_guard<std::mutex> guard(sampleRootLock_);
  sampleRoot_ = folder;
}

const ZString& ZGuiSettings::DefaultSampleFolder() {
  static const ZString folder = ZFile::JoinPath(
      ZFile::ExtractFolder(ZFile::GetSpecialFolder(ZFile::kProgramsFolder)), ZString("Samples"));
  return folder;
}

int32_t ZGuiSettings::TickPeriodMs() {
  const int32_t fps = FramesPerSecond.load(std::memory_order_relaxed);
  return std::max(1, 1000 / std::max(fps, 1));
}

void ZGuiSettings::Store(const ZStoreContext& context) {
  if (!context.IsSaving())
    GpuOnSoftwareRenderer.store(context.node->HasAttribute(ZHashedName("Enable")) &&
                                    context.node->GetAttribute().GetInt32() != 0,
                                std::memory_order_relaxed);
  StoreGuiAtomic(context, "Enable", OpenGLMode, 1);
  StoreGuiAtomic(context, "HDPI", HighDpi, true);
  StoreGuiAtomic(context, "FPS", FramesPerSecond, kDefaultFramesPerSecond);
  // A rate below one tick a second has no period; such a file asks for
  // nothing sensible, so it gets the usual rate.
  if (!context.IsSaving() && FramesPerSecond.load(std::memory_order_relaxed) < 1)
    FramesPerSecond.store(kDefaultFramesPerSecond, std::memory_order_relaxed);
  StoreGuiAtomic(context, "EnablePluginKeyboardInput", PluginKeyboardInput, true);
  StoreGuiAtomic(context, "ForwardPluginKeyboardInput", ForwardPluginKeyboardInput, true);
  StoreGuiAtomic(context, "PluginDisableOnSilence", ZAudioPlugin::SleepOnSilenceEnabled, true);
  StoreGuiAtomic(context, "CheckForUpdates", CheckForUpdates, true);
  bool antiAliasing = ZWaveshaper::AntiAliasingAllowed();
  StoreGuiBool(context, "SaturationAntialiasing", antiAliasing, true);
  ZWaveshaper::SetAntiAliasingAllowed(antiAliasing);
  StoreGuiAtomic(context, "SamplePreloadingLength", SamplePreloadingLength, 1);
  StoreGuiAtomic(context, "SampleMaxMemory", SampleMaxMemory, 4000);
  StoreGuiAtomic(context, "SampleMinimizeSize", SampleMinimizeSize, true);
  bool zbxDisabled = ZDataNode::IsZbxDisabled();
  StoreGuiBool(context, "DisableZBX", zbxDisabled, false);
  ZDataNode::SetZbxDisabled(zbxDisabled);
  StoreGuiAtomic(context, "ParallelLoadingThreads", ParallelLoadingThreads, 4);

  ZDataNode& node = *context.node;
  const ZHashedName rootKey("SampleRoot");
  ZString root = SampleRoot();
  if (!context.IsSaving()) {
    root = node.HasAttribute(rootKey) ? node.GetAttribute().GetText() : DefaultSampleFolder();
  } else if (SameFolderIgnoringCase(root, DefaultSampleFolder())) {
    node.RemoveAttribute(rootKey);
  } else {
    node.SetAttribute(rootKey, ZVariant(root));
  }
  // An empty root stays empty (it names no folder, and counts as present).
  if (!root.IsEmpty()) root = ZFile::NormalizePath(root);
  if (!context.IsSaving() && !root.IsEmpty() && !ZFile::DirectoryExists(root)) root = DefaultSampleFolder();
  SetSampleRoot(root);
}

ZString ZGuiSettings::FilePath() {
  return ZModule::GetDataPath_File_UserRoot(ZString("GPU.xml"), ZFileStream::kMaxConfigurationFileBytes);
}

void ZGuiSettings::LoadFile() noexcept {
  try {
    ZDataNode node(ZString("GPU"));
    node.LoadFromFile(FilePath(), ZFileStream::kMaxConfigurationFileBytes);
    Store(ZStoreContext{0, &node});
  } catch (const ZException&) {
    // No file, an unreadable one, or a key that would not convert: what
    // was read so far stays, the rest keeps its value.
  } catch (...) {
    ZReportSystemException("ZGuiSettings::LoadFile");
  }
}

void ZGuiSettings::SaveFile() {
  const ZString path = FilePath();
  ZDataNode node(ZString("GPU"));
  try {
    node.LoadFromFile(path, ZFileStream::kMaxConfigurationFileBytes);
  } catch (const ZException&) {
    // A missing or unreadable file is replaced by a new one. A failed load
    // leaves the node empty with any name: a new file's root is "GPU".
    node.Clear();
    node.SetName(ZString("GPU"));
  }
  Store(ZStoreContext{ZStoreContext::kSaving, &node});
  node.SaveXmlToFile(path, false);
}

void ZGuiSettings::ResetToStartUp() {
  OpenGLMode = 2;
  GpuOnSoftwareRenderer = false;
  HighDpi = true;
  FramesPerSecond = kDefaultFramesPerSecond;
  PluginKeyboardInput = false;
  ForwardPluginKeyboardInput = true;
  ZAudioPlugin::SleepOnSilenceEnabled = true;
  CheckForUpdates = true;
  ZWaveshaper::SetAntiAliasingAllowed(true);
  SamplePreloadingLength = 1;
  SampleMaxMemory = 10000;
  SampleMinimizeSize = true;
  ZDataNode::SetZbxDisabled(false);
  ParallelLoadingThreads = 4;
  SetSampleRoot(ZString());
}
