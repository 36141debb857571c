// The process-wide GUI settings and their file, "GPU.xml" in the per-user
// data root: root element "GPU", the settings as its attributes.
//
//   Store      both directions on a node (ZWindows::StoreSettings): loading
//              reads every key, a missing one as its default; saving sets
//              every setting that differs from its default and removes the
//              others. Keys are found by their case-folded hash, so other
//              attributes and children of the node are left alone
//   LoadFile   start-up: the file read into the settings; a file that
//              cannot be read leaves every setting as it is, a key that
//              fails to convert stops the reading there. Reports nothing
//   SaveFile   the file loaded (if it can be), the settings stored into it,
//              the node written back as plain UTF-8 XML; a write failure
//              raises ZException
//
// Three settings live with their readers, so that a change reaches them at
// once: "PluginDisableOnSilence" (ZAudioPlugin::SleepOnSilenceEnabled),
// "SaturationAntialiasing" (ZWaveshaper::AntiAliasingAllowed) and
// "DisableZBX" (ZDataNode::IsZbxDisabled).
//
// The values are plain process-wide settings read on any thread (atomics,
// so a reader sees a change at its next read); they are written on the
// user-interface thread. "SampleRoot", a text, has its own small lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "core/ZString.h"

struct ZStoreContext;

class ZGuiSettings {
 public:
  static constexpr int32_t kDefaultFramesPerSecond = 40;

  // "Enable": 0 software drawing, 1 OpenGL, 2 OpenGL without framebuffer
  // objects. Start-up 2, default 1.
  static std::atomic<int32_t> OpenGLMode;
  // Whether OpenGL is used where the GL renderer is a software rasteriser
  // (Mesa's llvmpipe, softpipe, swrast): only when the user asked for the
  // GPU explicitly (a loaded "Enable" other than 0, or the main menu's
  // "GPU acceleration" turned on); else such windows draw in software,
  // which costs there half the memory and a tenth of the frame time.
  // Start-up false; not stored itself.
  static std::atomic<bool> GpuOnSoftwareRenderer;
  static std::atomic<bool> HighDpi;  // "HDPI"
  // "FPS": ticks per second. A stored value below 1 loads as the default:
  // the tick period divides by it.
  static std::atomic<int32_t> FramesPerSecond;
  static std::atomic<bool> PluginKeyboardInput;         // start-up false, default true
  static std::atomic<bool> ForwardPluginKeyboardInput;  // default true
  static std::atomic<bool> CheckForUpdates;             // stored only
  static std::atomic<int32_t> SamplePreloadingLength;   // stored only, default 1
  static std::atomic<int32_t> SampleMaxMemory;          // stored only, start-up 10000, default 4000
  static std::atomic<bool> SampleMinimizeSize;          // stored only, default true
  static std::atomic<int32_t> ParallelLoadingThreads;   // stored only, default 4

  // "SampleRoot": empty at start-up; the default is DefaultSampleFolder.
  static ZString SampleRoot();
  static void SetSampleRoot(const ZString& folder);
  // "Samples" beside the programs folder (its parent joined with
  // "Samples"), computed once.
  static const ZString& DefaultSampleFolder();

  // The tick period in milliseconds: 1000 / FPS, at least 1.
  static int32_t TickPeriodMs();

  static void Store(const ZStoreContext& context);
  // The file's path (ZModule::GetDataPath_File_UserRoot: seeded from the
  // machine-wide root when only that one has it).
  static ZString FilePath();
  static void LoadFile() noexcept;
  static void SaveFile();

  // Every setting back to its start-up value (tests).
  static void ResetToStartUp();

 private:
  static std::mutex sampleRootLock_;
  static ZString sampleRoot_;
};
