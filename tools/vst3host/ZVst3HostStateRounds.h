// The state sequence that randomised host validators run, on one instance
// through its controller and component as a host drives them.
//
//   AutomatableParameters  the ids and step counts of the parameters a host
//                          may automate (the bypass included)
//   SaveHostState          the component's state and the controller's
//   RestoreHostState       a host's restore: component setState, controller
//                          setComponentState with the same bytes, controller
//                          setState with the controller's bytes (a
//                          controller that does not implement
//                          setComponentState is not a failure)
//   RunStateRounds         rounds from a fixed seed; in each, every
//                          automatable parameter gets a random value
//                          through setParamNormalized (a stepped one on a
//                          step), then, at random, nothing, a flush
//                          (0 samples) or a block carrying those values, as
//                          hosts that process while stopped or not do; the
//                          values read back are the expected ones; both
//                          states saved; every parameter scrambled through
//                          the controller; both states restored into the
//                          same instance and into another one (made
//                          through the make callback, which may refuse: a
//                          new one every freshEvery rounds, the rounds
//                          between load into the last one made); each
//                          value read back within the tolerance. The report
//                          holds the first fault.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tools/vst3host/ZVst3HostSession.h"

namespace zvst3host {

struct ZAutomatableParameter {
  vst3::ParamID id = 0;
  vst3::int32 stepCount = 0;
  std::string title;
};

std::vector<ZAutomatableParameter> AutomatableParameters(vst3::IEditController* controller);

struct ZHostState {
  std::vector<uint8_t> component;
  std::vector<uint8_t> controller;
};

bool SaveHostState(ZVst3HostSession& session, ZHostState& state);
bool RestoreHostState(ZVst3HostSession& session, const ZHostState& state);

struct ZStateRoundOptions {
  uint32_t seed = 1;
  int32_t rounds = 1;
  int32_t blockSamples = 32;
  double tolerance = 1e-6;
  int32_t freshEvery = 1;
};

struct ZStateRoundReport {
  int32_t rounds = 0;     // rounds completed without a fault
  int32_t processed = 0;  // rounds whose edits a block or flush carried
  std::string fault;      // empty when every round kept every value
};

// A new instance, created and set up as the one under test was; null when
// it cannot be made.
using ZSessionMaker = std::function<std::unique_ptr<ZVst3HostSession>()>;

ZStateRoundReport RunStateRounds(ZVst3HostSession& session, const ZSessionMaker& make,
                                 const ZStateRoundOptions& options);

}  // namespace zvst3host
