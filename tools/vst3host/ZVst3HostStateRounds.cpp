/*
 * Tests whether a plug-in's saved state brings back its parameter values, by random rounds on two
 * instances. Each round sets random values, saves the state, disturbs the controller, then
 * restores and compares in the same instance and in another one. The first mismatch or refusal
 * ends the run with a text in the report's fault. The random draws come from one seeded engine in
 * a fixed order, so adding or moving a draw changes the rounds that follow.
 */
#include "tools/vst3host/ZVst3HostStateRounds.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "tools/vst3host/ZVst3HostObjects.h"

using namespace vst3;

namespace zvst3host {

namespace {

// Saves the component when one is given, else the controller, so the caller passes null for the
// other. On failure bytes keeps its old content.
bool SaveInto(IEditController* controller, IComponent* component, std::vector<uint8_t>& bytes) {
  ZHostStream* stream = new ZHostStream;
  const tresult result = component != nullptr ? component->getState(stream) : controller->getState(stream);
  if (result == kResultOk) bytes = stream->bytes;
  stream->Release();
  return result == kResultOk;
}

std::vector<double> ReadValues(IEditController* controller, const std::vector<ZAutomatableParameter>& parameters) {
  std::vector<double> values;
  values.reserve(parameters.size());
  for (const ZAutomatableParameter& p : parameters) values.push_back(controller->getParamNormalized(p.id));
  return values;
}

// The first value off by more than the tolerance, described; empty when
// every one holds.
std::string Compare(const char* where, int32_t round, const std::vector<ZAutomatableParameter>& parameters,
                    const std::vector<double>& expected, const std::vector<double>& actual, double tolerance) {
  for (size_t i = 0; i < parameters.size(); ++i) {
    // With a tolerance of 0.001 and 0.5 saved, 0.5005 passes and 0.502 is reported. The test is
    // written as "within, so continue" so that a NaN, which fails each comparison, is reported as
    // well.
    if (std::fabs(expected[i] - actual[i]) <= tolerance) continue;
    return "round " + std::to_string(round) + ", " + where + ": " + parameters[i].title + " reads " +
           std::to_string(actual[i]) + ", saved " + std::to_string(expected[i]);
  }
  return std::string();
}

class RandomValues {
 public:
  explicit RandomValues(uint32_t seed) : engine_(seed) {}
  // A stepped parameter gets only values on its steps: a stepCount of 4 gives 0, 0.25, 0.5, 0.75
  // or 1. Without steps the value is drawn from 0 up to, but not including, 1.
  double For(const ZAutomatableParameter& p) {
    if (p.stepCount <= 0) return std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
    const int32_t step = std::uniform_int_distribution<int32_t>(0, p.stepCount)(engine_);
    return static_cast<double>(step) / p.stepCount;
  }
  // Gives 0 to count - 1; count must be at least 1, or the distribution's range is invalid.
  int32_t Choice(int32_t count) { return std::uniform_int_distribution<int32_t>(0, count - 1)(engine_); }

 private:
  std::mt19937 engine_;
};

}  // namespace

std::vector<ZAutomatableParameter> AutomatableParameters(IEditController* controller) {
  std::vector<ZAutomatableParameter> parameters;
  if (controller == nullptr) return parameters;
  for (int32 i = 0; i < controller->getParameterCount(); ++i) {
    ParameterInfo info{};
    if (controller->getParameterInfo(i, info) != kResultOk) continue;
    // Read-only parameters, such as meters, are left out even when flagged as automatable, since a
    // host cannot set them and expect the value back.
    if ((info.flags & ParameterInfo::kCanAutomate) == 0 || (info.flags & ParameterInfo::kIsReadOnly) != 0) continue;
    parameters.push_back({info.id, info.stepCount, ToUtf8(info.title)});
  }
  return parameters;
}

bool SaveHostState(ZVst3HostSession& session, ZHostState& state) {
  if (session.Component() == nullptr || session.Controller() == nullptr) return false;
  return SaveInto(nullptr, session.Component(), state.component) &&
         SaveInto(session.Controller(), nullptr, state.controller);
}

bool RestoreHostState(ZVst3HostSession& session, const ZHostState& state) {
  if (session.Component() == nullptr || session.Controller() == nullptr) return false;
  ZHostStream* stream = new ZHostStream(state.component);
  bool ok = session.Component()->setState(stream) == kResultOk;
  stream->position = 0;
  const tresult told = session.Controller()->setComponentState(stream);
  // A controller may leave setComponentState unimplemented and still pass, since its own state
  // follows below. Any other answer fails the restore.
  ok = ok && (told == kResultOk || told == kNotImplemented);
  stream->Release();
  stream = new ZHostStream(state.controller);
  ok = ok && session.Controller()->setState(stream) == kResultOk;
  stream->Release();
  return ok;
}

ZStateRoundReport RunStateRounds(ZVst3HostSession& session, const ZSessionMaker& make,
                                 const ZStateRoundOptions& options) {
  ZStateRoundReport report;
  IEditController* controller = session.Controller();
  const std::vector<ZAutomatableParameter> parameters = AutomatableParameters(controller);
  // Also covers a session without a controller, for which the list comes back empty, so the calls
  // on controller below need no test of their own.
  if (parameters.empty()) {
    report.fault = "no automatable parameter";
    return report;
  }
  RandomValues random(options.seed);
  std::unique_ptr<ZVst3HostSession> other;
  for (int32_t round = 0; round < options.rounds; ++round) {
    ZHostParameterChanges* changes = new ZHostParameterChanges;
    for (const ZAutomatableParameter& p : parameters) {
      const double value = random.For(p);
      controller->setParamNormalized(p.id, value);
      changes->Add(p.id, 0, value);
    }
    // 0: no block (a host stopped, or one that saves before its next
    // block), 1: a flush, 2: a block.
    const int32_t delivery = random.Choice(3);
    // With a delivery of 0 the new values reach only the controller through setParamNormalized,
    // and the save below has to hold them even so.
    if (delivery > 0) {
      ZVst3Block block;
      block.samples = delivery == 1 ? 0 : options.blockSamples;
      block.input.assign(2, std::vector<float>(static_cast<size_t>(block.samples), 0.25f));
      block.changes = changes;
      session.Process(block);
      ++report.processed;
    }
    changes->Release();
    // Read back rather than taken from the random draws, so that a controller which rounds a value
    // is compared with what it really held at the save.
    const std::vector<double> expected = ReadValues(controller, parameters);

    ZHostState state;
    if (!SaveHostState(session, state)) {
      report.fault = "round " + std::to_string(round) + ": the state was not saved";
      return report;
    }
    // Moves the controller off the saved values; without this, a restore that did nothing would
    // pass the comparison.
    for (const ZAutomatableParameter& p : parameters) controller->setParamNormalized(p.id, random.For(p));
    if (!RestoreHostState(session, state)) {
      report.fault = "round " + std::to_string(round) + ": the same instance refused its state";
      return report;
    }
    report.fault = Compare("the same instance", round, parameters, expected, ReadValues(controller, parameters),
                           options.tolerance);
    if (!report.fault.empty()) return report;

    // With freshEvery at 3, rounds 0, 3 and 6 restore into a new instance, and the rounds between
    // restore over what the last one left. The max keeps a setting of 0 from dividing by zero.
    if (other == nullptr || round % std::max(options.freshEvery, 1) == 0) {
      if (other != nullptr) other->Teardown();
      other = make();
    }
    if (other == nullptr || !RestoreHostState(*other, state)) {
      report.fault = "round " + std::to_string(round) + ": another instance refused the state";
      return report;
    }
    report.fault = Compare("another instance", round, parameters, expected, ReadValues(other->Controller(), parameters),
                           options.tolerance);
    if (!report.fault.empty()) return report;
    // Counts only rounds in which both comparisons held, so after a fault it gives the number
    // passed before it.
    ++report.rounds;
  }
  return report;
}

}  // namespace zvst3host
