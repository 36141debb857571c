/*
 * Runs a stereo recording through a plug-in session block by block and returns output of the same
 * length, aligned with the input. The session is set up first, since the controller, the latency
 * and the processing all come from it. Settings are then looked up by title and sent with the
 * first block. The loop runs past the input by the latency, so the delayed tail is collected too.
 */
#include "tools/vst3host/ZVst3HostRender.h"

#include <algorithm>

namespace zvst3host {

namespace {

// The title itself, or the title followed by its group: "Width (Room
// Shaper)" is the parameter "Width".
bool FindParameter(vst3::IEditController& controller, const std::string& title, vst3::ParamID& id) {
  const vst3::int32 count = controller.getParameterCount();
  for (vst3::int32 i = 0; i < count; ++i) {
    vst3::ParameterInfo info{};
    // A parameter whose info is refused is skipped; among the rest, the first match wins.
    if (controller.getParameterInfo(i, info) != vst3::kResultOk) continue;
    const std::string shown = ToUtf8(info.title);
    if (shown == title || (shown.size() > title.size() + 2 && shown.compare(0, title.size() + 2, title + " (") == 0 &&
                           shown.back() == ')')) {
      id = info.id;
      return true;
    }
  }
  return false;
}

}  // namespace

bool Render(ZVst3HostSession& session, const ZWaveData& input, int32_t blockSize,
            const std::vector<ZRenderSetting>& settings, ZRenderResult& result, std::string& error,
            const std::function<void(size_t block)>& beforeBlock) {
  if (input.channels.size() != 2 || blockSize <= 0) {
    error = "render needs stereo input and a positive block size";
    return false;
  }
  if (!session.Setup(input.rate, blockSize, vst3::SpeakerArr::kStereo, vst3::SpeakerArr::kStereo, error))
    return false;

  // Created only after Setup has succeeded, so the early returns have nothing to release.
  ZHostParameterChanges* changes = new ZHostParameterChanges;
  result.missing.clear();
  for (const ZRenderSetting& setting : settings) {
    vst3::ParamID id = 0;
    vst3::IEditController* controller = session.Controller();
    if (controller == nullptr || !FindParameter(*controller, setting.title, id)) {
      // A title that is not found is reported in the result and does not fail the render.
      result.missing.push_back(setting.title);
      continue;
    }
    // The value goes both to the controller and into the changes that travel with the block at
    // offset 0.
    controller->setParamNormalized(id, setting.normalized);
    changes->Add(id, 0, setting.normalized);
  }

  result.latency = session.Latency();
  const size_t frames = input.Frames();
  // With 1000 frames, a latency of 100 and blocks of 256, total is 1100: four full blocks and a
  // last one of 76.
  const size_t total = frames + result.latency;
  result.output.rate = input.rate;
  result.output.channels.assign(2, std::vector<float>(frames, 0.0f));
  bool ok = true;
  for (size_t at = 0; at < total && ok; at += static_cast<size_t>(blockSize)) {
    const size_t n = std::min(static_cast<size_t>(blockSize), total - at);
    ZVst3Block block;
    block.samples = static_cast<int32_t>(n);
    // Starts as silence, so samples past the end of the input stay zero while the tail is drained.
    block.input.assign(2, std::vector<float>(n, 0.0f));
    for (size_t c = 0; c < 2; ++c)
      for (size_t i = 0; i < n && at + i < frames; ++i) block.input[c][i] = input.channels[c][at + i];
    block.changes = at == 0 ? changes : nullptr;
    if (beforeBlock) beforeBlock(at / static_cast<size_t>(blockSize));
    if (session.Process(block) != vst3::kResultOk) {
      error = "process refused a block";
      ok = false;
      break;
    }
    for (size_t c = 0; c < 2 && c < block.output.size(); ++c)
      for (size_t i = 0; i < n; ++i) {
        const size_t position = at + i;
        // Drops the first latency samples and shifts the rest back: with a latency of 100,
        // processed sample 100 becomes output sample 0.
        if (position >= result.latency && position - result.latency < frames)
          result.output.channels[c][position - result.latency] = block.output[c][i];
      }
  }
  // Reached after a refused block as well, since the loop breaks instead of returning. Output
  // gathered before the refusal stays in the result, with zeros after it.
  changes->Release();
  return ok;
}

}  // namespace zvst3host
