// vst3host: loads a VST3 bundle or .so and runs it through a host's whole
// sequence, printing what it sees.
//
//   vst3host <bundle.vst3 | module.so> [--rate R] [--block N] [--blocks K]
//   vst3host <bundle.vst3 | module.so> --render <folder> [--input file.wav]
//            [--block N] [--rate R]
//   vst3host <bundle.vst3 | module.so> --editor [--screenshot out.png]
//            [--ticks n] [--size w,h] [--cycles c] [--seconds s]
//            [--record calls.txt] [--audio]
//   vst3host --help
//
// Factory and class information, buses, parameters, set-up at the rate in
// stereo, K blocks of a 1 kHz sine at -6 dBFS with the output level of
// each block, latency and tail, a state save and reload, and the reference
// counts at teardown. Exit status 0 when every step succeeded.
//
// Editor mode opens the plug-in's editor view in an X window of its own on
// the current display, runs n GUI ticks (20) from the host's run loop and
// at least s seconds (0), optionally at the size w,h (through the view's
// size constraint), writes the window's picture as PNG and prints its path;
// closing the window ends the run early. With --audio an audio thread of
// its own calls only process(), a 1 kHz sine at -6 dBFS a block at a time
// in real time, all the while (the meters show it; without it the picture
// is the panel at rest). Every call
// the plug-in makes towards the host (its component handler, the view's
// frame and run loop, the host application; reference counting aside) is
// recorded with its thread: the count from threads other than
// the user-interface thread is printed, and with --record each call is
// written to the file. The loop's own turns are printed (its timer calls a
// second, the longest call into the plug-in), and what the plug-in left
// after its view was removed (handlers still registered, its windows still
// on the screen: either fails the run). With --cycles it then opens and
// closes the editor c times more in that window and prints what the cycles
// left behind.
// --help and an unknown option print the usage.
//
// Render mode bounces a file through the effect with Width 0.8, Depth 0.6
// and Height 0.5: the given WAV, or the generated 10 s demo piece at the
// rate R. It writes the dry and the processed signal as 32-bit float WAV
// files into the folder (which must exist) and prints their paths.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tools/vst3host/ZVst3HostAudio.h"
#include "tools/vst3host/ZVst3HostEditor.h"
#include "tools/vst3host/ZVst3HostEditorLines.h"
#include "tools/vst3host/ZVst3HostModule.h"
#include "tools/vst3host/ZVst3HostRender.h"
#include "tools/vst3host/ZVst3HostSession.h"
#include "tools/vst3host/ZVst3HostWave.h"

using namespace zvst3host;

namespace {

std::string Hex(const uint8_t* bytes, int n) {
  std::string out;
  char digits[3];
  for (int i = 0; i < n; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    out += digits;
  }
  return out;
}

const char* MediaName(vst3::MediaType type) { return type == vst3::kAudio ? "audio" : "event"; }
const char* DirectionName(vst3::BusDirection d) { return d == vst3::kInput ? "in" : "out"; }

const ZVst3ClassEntry* EffectClass(const std::vector<ZVst3ClassEntry>& classes) {
  const ZVst3ClassEntry* effect = nullptr;
  for (const ZVst3ClassEntry& c : classes)
    if (c.category == vst3::kVstAudioEffectClass) effect = &c;
  return effect;
}

// The output file names: "<stem>-dry.wav" and "<stem>-processed.wav".
std::string OutputPath(const std::string& folder, const std::string& stem, const char* kind) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/') path += '/';
  return path + stem + "-" + kind + ".wav";
}

std::string StemOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? std::string("input") : name;
}

int RunRender(ZVst3HostModule& module, const std::string& folder, const std::string& input, double rate,
              int32_t blockSize) {
  std::string error;
  ZWaveData dry;
  if (input.empty()) {
    dry = MakeDemoPiece(rate);
  } else if (!ReadWave(input, dry, error)) {
    std::fprintf(stderr, "render: %s\n", error.c_str());
    return 1;
  }
  const std::string stem = input.empty() ? std::string("Solmerion-demo") : StemOf(input);
  ZRenderResult result;
  bool ok = true;
  {
    ZVst3HostSession session(module);
    const std::vector<ZVst3ClassEntry> classes = session.Classes();
    const ZVst3ClassEntry* effect = EffectClass(classes);
    if (effect == nullptr || !session.Create(*effect, error)) {
      std::fprintf(stderr, "render: %s\n", effect == nullptr ? "no audio effect class" : error.c_str());
      return 1;
    }
    const std::vector<ZRenderSetting> settings = {{"Width", 0.8}, {"Depth", 0.6}, {"Height", 0.5}};
    ok = Render(session, dry, blockSize, settings, result, error);
    if (!ok) std::fprintf(stderr, "render: %s\n", error.c_str());
    if (session.Teardown().componentCount != 0) ok = false;
  }
  if (!ok) return 1;
  for (const std::string& title : result.missing) std::printf("render: the plug-in has no parameter \"%s\"\n", title.c_str());
  std::printf("render: %zu frames at %.0f Hz, latency %u samples compensated\n", dry.Frames(), dry.rate,
              result.latency);
  const std::string dryPath = OutputPath(folder, stem, "dry");
  const std::string wetPath = OutputPath(folder, stem, "processed");
  if (!WriteFloatWave(dryPath, dry, error) || !WriteFloatWave(wetPath, result.output, error)) {
    std::fprintf(stderr, "render: %s\n", error.c_str());
    return 1;
  }
  std::printf("dry: %s\nprocessed: %s\n", dryPath.c_str(), wetPath.c_str());
  return 0;
}

// One line a call: what was called and on which thread ("ui", "audio" or
// "other").
bool WriteCallRecord(const std::string& path, const ZEditorReport& report, std::thread::id audioThread) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (f == nullptr) return false;
  const std::thread::id ui = std::this_thread::get_id();
  for (const ZHostCallRecord& call : report.calls) {
    const char* thread = call.thread == ui ? "ui" : call.thread == audioThread ? "audio" : "other";
    std::fprintf(f, "%s\n", CallLine(call.text, thread).c_str());
  }
  return std::fclose(f) == 0;
}

}  // namespace

int RunEditorMode(ZVst3HostModule& module, const ZEditorOptions& options) {
  std::string error;
  ZVst3HostSession session(module);
  const std::vector<ZVst3ClassEntry> classes = session.Classes();
  const ZVst3ClassEntry* effect = EffectClass(classes);
  if (effect == nullptr || !session.Create(*effect, error)) {
    std::fprintf(stderr, "editor: no instance: %s\n", error.c_str());
    return 1;
  }
  constexpr double kRate = 48000.0;
  constexpr int32_t kBlock = 512;
  bool ok = session.Setup(kRate, kBlock, vst3::SpeakerArr::kStereo, vst3::SpeakerArr::kStereo, error);
  ZEditorReport report;
  ZHostAudioThread audio;
  ZAudioReport rendered;
  if (ok) {
    if (options.audio) audio.Start(session, kBlock);
    const std::thread::id audioThread = audio.Id();
    ok = RunEditor(session, options, report, error);
    if (options.audio) {
      rendered = audio.Stop();
      std::printf("%s\n", AudioLine({rendered.blocks, kBlock, kRate, rendered.failed, rendered.late}).c_str());
      if (rendered.failed != 0) ok = false;
    }
    std::printf("calls: %zu towards the host, %d from other threads than the user-interface thread\n",
                report.calls.size(), report.callsOffUiThread);
    if (!options.record.empty() && !WriteCallRecord(options.record, report, audioThread)) {
      std::fprintf(stderr, "editor: could not write %s\n", options.record.c_str());
      ok = false;
    }
    if (report.closed) std::printf("editor: closed by the user\n");
  }
  if (!ok) std::fprintf(stderr, "editor: %s\n", error.c_str());
  std::printf("editor: %d x %d, %d descriptors, %d timer (%d ms), %d ticks\n", report.width, report.height,
              report.descriptors, report.timers, report.timerIntervalMs, report.ticksRun);
  std::printf("%s\n", LoopLine(LoopFiguresOf(report)).c_str());
  std::printf("after the editor: %d handlers left registered, %d windows of the plug-in left, %d X errors at the host\n",
              report.handlersLeftAfterRun, report.pluginWindowsLeft, report.hostXErrors);
  if (report.handlersLeftAfterRun != 0 || report.pluginWindowsLeft != 0) ok = false;
  if (ok && !options.screenshot.empty()) std::printf("screenshot: %s\n", options.screenshot.c_str());
  if (options.cycles > 0) {
    std::printf("cycles: %d opened and closed, %d handlers left registered, %d windows left, %d X errors at the host, "
                "resident memory from cycle 10: %+lld bytes\n",
                report.cyclesRun, report.leftRegistered, report.windowsLeft, report.hostXErrors,
                static_cast<long long>(report.residentGrowth));
    if (report.cyclesRun != options.cycles || report.leftRegistered != 0 || report.windowsLeft != 0) ok = false;
  }
  if (report.hostXErrors != 0) ok = false;
  const ZVst3TeardownReport teardown = session.Teardown();
  if (teardown.componentCount != 0) ok = false;
  return ok ? 0 : 1;
}

void PrintUsage(FILE* to, const char* program) {
  std::fprintf(to,
               "usage: %s <bundle.vst3 | module.so> [--rate R] [--block N] [--blocks K]\n"
               "       %s <bundle.vst3 | module.so> --render <folder> [--input file.wav] [--block N] [--rate R]\n"
               "       %s <bundle.vst3 | module.so> --editor [--screenshot out.png] [--ticks n] [--size w,h]"
               " [--cycles c] [--seconds s] [--window-ticks n] [--windows k] [--record calls.txt] [--audio]\n"
               "       %s --help\n",
               program, program, program, program);
}

int main(int argc, char** argv) {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(stdout, argv[0]);
    return 0;
  }
  // The bundle comes first; an option in its place is no path.
  if (argc < 2 || argv[1][0] == '-') {
    if (argc >= 2) std::fprintf(stderr, "unknown option %s\n", argv[1]);
    PrintUsage(stderr, argv[0]);
    return 2;
  }
  double rate = 48000.0;
  int32_t blockSize = 512;
  int32_t blocks = 8;
  std::string renderFolder;
  std::string renderInput;
  bool render = false;
  bool editor = false;
  ZEditorOptions editorOptions;
  for (int i = 2; i < argc; i += 2) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(stdout, argv[0]);
      return 0;
    }
    if (std::strcmp(argv[i], "--editor") == 0 || std::strcmp(argv[i], "--audio") == 0) {
      (argv[i][2] == 'e' ? editor : editorOptions.audio) = true;
      --i;  // a flag without a value
      continue;
    }
    static const char* const kValued[] = {"--rate",   "--block",  "--blocks", "--render",  "--input",  "--screenshot",
                                          "--ticks",  "--cycles", "--size",   "--seconds", "--record", "--window-ticks",
                                          "--windows"};
    bool known = false;
    for (const char* name : kValued) known = known || std::strcmp(argv[i], name) == 0;
    if (!known) {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      PrintUsage(stderr, argv[0]);
      return 2;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n", argv[i]);
      return 2;
    }
    if (std::strcmp(argv[i], "--rate") == 0) {
      rate = std::atof(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--block") == 0) {
      blockSize = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--blocks") == 0) {
      blocks = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--render") == 0) {
      render = true;
      renderFolder = argv[i + 1];
    } else if (std::strcmp(argv[i], "--input") == 0) {
      renderInput = argv[i + 1];
    } else if (std::strcmp(argv[i], "--screenshot") == 0) {
      editorOptions.screenshot = argv[i + 1];
    } else if (std::strcmp(argv[i], "--ticks") == 0) {
      editorOptions.ticks = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--window-ticks") == 0) {
      editorOptions.windowTicks = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--windows") == 0) {
      editorOptions.windowsShown = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--cycles") == 0) {
      editorOptions.cycles = std::atoi(argv[i + 1]);
    } else if (std::strcmp(argv[i], "--seconds") == 0) {
      editorOptions.seconds = std::atof(argv[i + 1]);
      if (!(editorOptions.seconds >= 0.0)) {
        std::fprintf(stderr, "--seconds needs a length of 0 or more\n");
        return 2;
      }
    } else if (std::strcmp(argv[i], "--record") == 0) {
      editorOptions.record = argv[i + 1];
    } else if (std::strcmp(argv[i], "--size") == 0) {
      if (std::sscanf(argv[i + 1], "%d,%d", &editorOptions.width, &editorOptions.height) != 2 ||
          editorOptions.width <= 0 || editorOptions.height <= 0) {
        std::fprintf(stderr, "--size needs w,h\n");
        return 2;
      }
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      PrintUsage(stderr, argv[0]);
      return 2;
    }
  }
  if (rate <= 0.0 || blockSize <= 0 || blocks < 0) {
    std::fprintf(stderr, "rate, block and blocks must be positive\n");
    return 2;
  }

  bool ok = true;
  ZVst3HostModule module;
  std::string error;
  if (!module.Load(argv[1], error)) {
    std::fprintf(stderr, "load failed: %s\n", error.c_str());
    return 1;
  }
  std::printf("module: %s\n", module.LibraryPath().c_str());
  if (editor) {
    const int status = RunEditorMode(module, editorOptions);
    module.Unload();
    return status;
  }
  if (render) {
    const int status = RunRender(module, renderFolder, renderInput, rate, blockSize);
    module.Unload();
    return status;
  }
  {
    ZVst3HostSession session(module);
    vst3::PFactoryInfo info{};
    if (session.FactoryInfo(info))
      std::printf("factory: vendor \"%s\" url \"%s\" email \"%s\" flags %d\n", info.vendor, info.url, info.email,
                  info.flags);
    const std::vector<ZVst3ClassEntry> classes = session.Classes();
    for (const ZVst3ClassEntry& c : classes)
      std::printf("class: %s \"%s\" category \"%s\" sub \"%s\" version \"%s\" sdk \"%s\" cardinality %d flags %u\n",
                  Hex(c.cid, 16).c_str(), c.name.c_str(), c.category.c_str(), c.subCategories.c_str(),
                  c.version.c_str(), c.sdkVersion.c_str(), c.cardinality, c.classFlags);
    const ZVst3ClassEntry* effect = EffectClass(classes);
    if (effect == nullptr) {
      std::fprintf(stderr, "no audio effect class\n");
      return 1;
    }
    if (!session.Create(*effect, error)) {
      std::fprintf(stderr, "create failed: %s\n", error.c_str());
      return 1;
    }
    std::printf("instance: %s\n", session.SingleObject() ? "one object (component and controller)" : "two objects");
    for (const ZVst3BusEntry& bus : session.Buses())
      std::printf("bus: %s %s %d \"%s\" channels %d type %d flags %u\n", MediaName(bus.type),
                  DirectionName(bus.direction), bus.index, ToUtf8(bus.info.name).c_str(), bus.info.channelCount,
                  bus.info.busType, bus.info.flags);
    if (vst3::IEditController* controller = session.Controller()) {
      const int32_t count = controller->getParameterCount();
      std::printf("parameters: %d\n", count);
      for (int32_t i = 0; i < count && i < 8; ++i) {
        vst3::ParameterInfo p{};
        if (controller->getParameterInfo(i, p) != vst3::kResultOk) continue;
        vst3::String128 text = {};
        controller->getParamStringByValue(p.id, p.defaultNormalizedValue, text);
        std::printf("  %u \"%s\" steps %d default %.4f (\"%s\") flags 0x%x\n", p.id, ToUtf8(p.title).c_str(),
                    p.stepCount, p.defaultNormalizedValue, ToUtf8(text).c_str(), p.flags);
      }
    }
    if (!session.Setup(rate, blockSize, vst3::SpeakerArr::kStereo, vst3::SpeakerArr::kStereo, error)) {
      std::fprintf(stderr, "set-up failed: %s\n", error.c_str());
      ok = false;
    } else {
      std::printf("set-up: %.0f Hz, %d samples, stereo\n", rate, blockSize);
      int64_t position = 0;
      for (int32_t b = 0; b < blocks; ++b) {
        ZVst3Block block;
        block.samples = blockSize;
        block.input.assign(2, std::vector<float>(static_cast<size_t>(blockSize)));
        for (int32_t i = 0; i < blockSize; ++i) {
          const float s = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(position + i) / rate));
          block.input[0][static_cast<size_t>(i)] = s;
          block.input[1][static_cast<size_t>(i)] = s;
        }
        position += blockSize;
        const vst3::tresult result = session.Process(block);
        double peak = 0.0;
        for (const std::vector<float>& channel : block.output)
          for (float s : channel) peak = std::fmax(peak, std::fabs(static_cast<double>(s)));
        std::printf("block %d: result %d, output peak %.4f\n", b, result, peak);
        if (result != vst3::kResultOk) ok = false;
      }
      std::printf("latency: %u samples, tail: %u\n", session.Latency(), session.Tail());
    }
    std::vector<uint8_t> state;
    if (session.SaveState(state)) {
      std::printf("state: %zu bytes saved\n", state.size());
      const bool loaded = session.LoadState(state);
      std::printf("state: reloaded %s\n", loaded ? "ok" : "FAILED");
      ok = ok && loaded;
    } else {
      std::printf("state: save FAILED\n");
      ok = false;
    }
    const ZVst3TeardownReport report = session.Teardown();
    std::printf("teardown: component count %lld%s\n", static_cast<long long>(report.componentCount),
                report.singleObject ? " (single object)" : "");
    if (report.componentCount != 0) ok = false;
  }
  module.Unload();
  std::printf("factory count after release: %lld, ModuleExit %s, host objects left %d\n",
              static_cast<long long>(module.FactoryCountAfterRelease()), module.ModuleExitResult() ? "true" : "false",
              ZHostObject::LiveCount());
  if (ZHostObject::LiveCount() != 0) ok = false;
  std::printf("%s\n", ok ? "OK" : "FAILED");
  return ok ? 0 : 1;
}
