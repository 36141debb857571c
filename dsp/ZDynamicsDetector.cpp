#include "dsp/ZDynamicsDetector.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dsp/ZDspConstants.h"
#include "dsp/ZDynamicsSettings.h"
#include "dsp/ZVectorMath.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/kernels/ZLogarithmKernel.h"
#include "platform/vector/ZVectorArith.h"
#include "platform/vector/ZVectorMath.h"
#include "system/ZScratchBufferPool.h"

namespace {

constexpr double kLogOffset = 1e-15;
constexpr int32_t kStackSamples = 1024;
constexpr uint8_t kUpdateInterval = 16;

// exp(-1 / x) for a time x in samples, 0 for a time within 1e-10 of 0.
double Coefficient(double samples) { return std::fabs(samples) < zdsp::kTiny ? 0.0 : std::exp(-1.0 / samples); }

// A time as configured: negative or not a number gives 0 (a coefficient
// above 1 would let the envelope grow without bound).
double SaneTime(double seconds) { return seconds > 0.0 ? seconds : 0.0; }

// --- attack and release steps

double StepLinear(ZDynamicsDetectorState&, double env, double target, double c, double, double&) {
  return (env - target) * c + target;
}

double StepSquareRoot(ZDynamicsDetectorState&, double env, double target, double c, double, double&) {
  const double s = std::sqrt(target);
  const double y = (std::sqrt(env) - s) * c + s;
  return y * y;
}

double StepSquared(ZDynamicsDetectorState&, double env, double target, double c, double, double&) {
  const double t2 = target * target;
  return std::sqrt((env * env - t2) * c + t2);
}

double StepLog(ZDynamicsDetectorState&, double, double, double c, double logTarget, double& logEnv) {
  logEnv = (logEnv - logTarget) * c + logTarget;
  return std::exp(logEnv);
}

// The logarithmic envelope moved toward the target by the weight w.
double LogTowards(double w, double logTarget, double& logEnv) {
  logEnv += (logTarget - logEnv) * w;
  return std::exp(logEnv);
}

double StepLogMediumAttack(ZDynamicsDetectorState&, double env, double target, double c, double logTarget,
                           double& logEnv) {
  return LogTowards(std::min((0.9 - env + target) * (1.0 - c), 1.0), logTarget, logEnv);
}

double StepLogExtremeAttack(ZDynamicsDetectorState&, double env, double target, double c, double logTarget,
                            double& logEnv) {
  return LogTowards(std::min(((target - env) * 4.0 + 0.9) * (1.0 - c), 1.0), logTarget, logEnv);
}

double StepLogFastestRelease(ZDynamicsDetectorState&, double env, double target, double c, double logTarget,
                             double& logEnv) {
  return LogTowards(std::min((env + 0.9 - target) * (1.0 - c), 1.0), logTarget, logEnv);
}

double StepLogExtremeRelease(ZDynamicsDetectorState&, double env, double target, double c, double logTarget,
                             double& logEnv) {
  const double s = std::max((env - target) * 2.1 + 0.7, 0.9);
  return LogTowards(std::min(s * s * (1.0 - c), 1.0), logTarget, logEnv);
}

// The weight of a custom step from the shape's value y at the difference.
double CustomWeight(double y, double c) { return std::min((y * y + zdsp::kTiny) * (1.0 - c), 1.0); }

double StepCustomAttack(ZDynamicsDetectorState& state, double env, double target, double c, double,
                        double&) {
  const double d = target - env;
  return env + CustomWeight(state.owner->attackCurve.Evaluate(d), c) * d;
}

double StepCustomRelease(ZDynamicsDetectorState& state, double env, double target, double c, double,
                         double&) {
  const double d = env - target;
  return env - CustomWeight(state.owner->releaseCurve.Evaluate(d), c) * d;
}

double StepCustomLogAttack(ZDynamicsDetectorState& state, double env, double target, double c, double logTarget,
                           double& logEnv) {
  return LogTowards(CustomWeight(state.owner->attackCurve.Evaluate(target - env), c), logTarget, logEnv);
}

double StepCustomLogRelease(ZDynamicsDetectorState& state, double env, double target, double c,
                            double logTarget, double& logEnv) {
  return LogTowards(CustomWeight(state.owner->releaseCurve.Evaluate(env - target), c), logTarget, logEnv);
}

struct StepMode {
  ZDynamicsDetector::StepFunction function;
  bool logarithmic;
};

constexpr StepMode kAttackModes[8] = {
    {StepLog, true},           {StepSquareRoot, false},     {StepLogMediumAttack, true},
    {StepLinear, false},       {StepSquared, false},        {StepLogExtremeAttack, true},
    {StepCustomAttack, false}, {StepCustomLogAttack, true},
};
constexpr StepMode kReleaseModes[8] = {
    {StepSquared, false},       {StepLinear, false},         {StepSquareRoot, false},
    {StepLog, true},            {StepLogFastestRelease, true}, {StepLogExtremeRelease, true},
    {StepCustomRelease, false}, {StepCustomLogRelease, true},
};

// --- release-time updates; P0..P5 as Configure sets them

// True on every 16th call.
bool UpdateDue(ZDynamicsDetectorState& state) {
  if (++state.updateCounter < kUpdateInterval) return false;
  state.updateCounter = 0;
  return true;
}

double ReleaseManual(const double*, ZDynamicsDetectorState& state, double c, double) {
  if (!UpdateDue(state)) return c;
  return state.owner->ManualReleaseCoefficient();
}

double ReleaseAutomatic(const double* p, ZDynamicsDetectorState& state, double c, double env) {
  if (!UpdateDue(state)) return c;
  double t = state.releaseTime + (env - p[4]) * p[1];
  t = env > p[4] ? std::min(t, p[3]) : std::max(t, p[2]);
  state.releaseTime = t;
  return Coefficient(t);
}

double ReleaseAutomaticFast(const double* p, ZDynamicsDetectorState& state, double c, double env) {
  if (!UpdateDue(state)) return c;
  const double t = env > p[4] ? std::min(state.releaseTime + p[1], p[3]) : std::max(state.releaseTime + p[0], p[2]);
  state.releaseTime = t;
  return Coefficient(t);
}

double ReleaseLinear1(const double* p, ZDynamicsDetectorState& state, double c, double env) {
  if (!UpdateDue(state)) return c;
  const double t = env > p[4] ? p[2] + p[1] * std::sqrt((env - p[4]) * p[0]) : p[2];
  return Coefficient(t * p[5]);
}

// Linear 2 and Opto: the time moves linearly with the level above the
// threshold, from P2 by P0 per unit.
double ReleaseLinear2(const double* p, ZDynamicsDetectorState& state, double c, double env) {
  if (!UpdateDue(state)) return c;
  double t = env > p[4] ? p[2] + p[0] * std::min(env - p[4], 1.0) : p[2];
  t = std::max(t, 0.0001);
  return Coefficient(t * p[5]);
}

double ReleaseLinear2NoThreshold(const double* p, ZDynamicsDetectorState& state, double c, double env) {
  if (!UpdateDue(state)) return c;
  return Coefficient((p[2] + p[0] * std::min(env, 1.0)) * p[5]);
}

// --- the attack and release loop

// What one block's loop reads besides the steps.
struct StepLoop {
  ZDynamicsDetectorState& state;
  const double* params;
  const float* logTarget;
  double attackCoefficient;
  double floor;
  bool useFloor;
  bool limit;
};

// The steps through the configured pointers.
struct ChosenSteps {
  ZDynamicsDetector::StepFunction attack;
  ZDynamicsDetector::StepFunction release;
  ZDynamicsDetector::ReleaseTimeFunction releaseTime;
  bool attackLog;
  bool releaseLog;
  double Attack(ZDynamicsDetectorState& s, double e, double t, double c, double lt, double& le) const {
    return attack(s, e, t, c, lt, le);
  }
  double Release(ZDynamicsDetectorState& s, double e, double t, double c, double lt, double& le) const {
    return release(s, e, t, c, lt, le);
  }
  double ReleaseTime(const double* p, ZDynamicsDetectorState& s, double c, double e) const {
    return releaseTime(p, s, c, e);
  }
};

// The defaults ("Fast" attack and release, manual release time) called
// directly, so the loop inlines them.
struct FastSteps {
  static constexpr bool attackLog = false;
  static constexpr bool releaseLog = true;
  double Attack(ZDynamicsDetectorState& s, double e, double t, double c, double lt, double& le) const {
    return StepLinear(s, e, t, c, lt, le);
  }
  double Release(ZDynamicsDetectorState& s, double e, double t, double c, double lt, double& le) const {
    return StepLog(s, e, t, c, lt, le);
  }
  double ReleaseTime(const double* p, ZDynamicsDetectorState& s, double c, double e) const {
    return ReleaseManual(p, s, c, e);
  }
};

// The recursion over count samples: the level becomes the envelope, in
// place. Cost per sample: a comparison, one step (an exponential for a
// logarithmic one), a logarithm after a linear step while a logarithmic
// step is in use, the release-time update.
template <class Steps>
void RunSteps(const StepLoop& loop, const Steps& steps, float* key, int32_t count, double& env, double& logEnv,
              double& cRelease) {
  const bool anyLog = steps.attackLog || steps.releaseLog;
  ZDynamicsDetectorState& state = loop.state;
  for (int32_t i = 0; i < count; ++i) {
    const double target = key[i];
    const double lt = anyLog ? static_cast<double>(loop.logTarget[i]) : 0.0;
    bool usedLog;
    if (env < target) {
      env = steps.Attack(state, env, target, loop.attackCoefficient, lt, logEnv);
      usedLog = steps.attackLog;
    } else {
      env = steps.Release(state, env, target, cRelease, lt, logEnv);
      usedLog = steps.releaseLog;
    }
    if (loop.useFloor)
      env = std::max(env, loop.floor);
    else if (loop.limit)
      env = std::min(env, 1.0);
    if (anyLog && !usedLog) logEnv = std::log(env + kLogOffset);
    cRelease = steps.ReleaseTime(loop.params, state, cRelease, env);
    key[i] = static_cast<float>(env);
  }
}

// --- the default curves without floor or cap, their exponentials taken
// out of the recursion

constexpr int32_t kRunChunk = 256;
// Keys at or above this are their own float sum with kLogOffset, so their
// logarithm bounds the key's from both sides.
constexpr double kSmallestBoundedKey = 0x1p-20;

// The "Fast" pair (linear attack, logarithmic release, manual release time)
// with neither floor nor cap.
//
// The recursion needs the linear envelope only to choose attack or
// release; through a run of releases it follows the logarithmic envelope
// alone. So while the linear envelope is not formed the choice is made in
// the logarithmic domain, and the envelope is formed (one exp) only where
// that comparison is too close to call and where an attack with a nonzero
// coefficient follows a release. The logarithm after an attack is taken
// only when a release follows. The recursion's values (the choices, the
// logarithmic envelope, the envelope carried to the next block) are the
// per-sample form's bit for bit. The levels it hands on for release
// samples are exp of the logarithmic envelope rounded to float, taken in a
// float pass after each chunk: within 2^-24 |ln level| of the exact level's
// float (about 3e-7 relative at -40 dBFS, less toward full scale).
//
// The comparison: lt is the logarithm of the float key + kLogOffset
// (slot 157: within 1.15 float ulp, below 2^-22 |lt|) and the glibc exp
// within one double ulp, so logEnv below lt by more than 2^-20 |lt| +
// 2^-40 means exp(logEnv) < key
// (for keys at least kSmallestBoundedKey, which the offset does not move),
// and above lt by as much means exp(logEnv) > key + offset >= key. NaN and
// infinite values fail both tests and take the exact comparison.
//
// Cost per sample: the comparison and the logarithmic step (a few
// multiplies and adds on the recursion's path); per release sample a share
// of a four-lane expf call; per attack-then-release pair one log (and one
// exp with a nonzero attack coefficient). Stack: 2 KB.
struct FastLogRun {
  double env;
  double logEnv;
  double c;        // release coefficient
  double manualC;  // what the release-time update sets
  double cAttack;
  uint8_t counter;  // the release-time update's
  bool envFormed;   // env holds the envelope; else exp(logEnv) does
  bool logFormed;   // logEnv holds log(env + kLogOffset)
};

// One detector's recursion through a chunk, its state in locals (the
// object is scalarised once inlined): attack levels written to the key,
// the release samples' positions and logarithmic envelopes (as float)
// listed from position `firstRelease` of the lists.
//
// The manual release time's update (ReleaseManual) sets the coefficient to
// manualC on every 16th sample; only its first time in a chunk changes
// anything, so the chunk runs in stretches with the coefficient fixed
// (Due: how many samples up to and with the update) and the counter is
// worked out at the end. The counter stays within 0..15.
struct FastLogLane {
  FastLogLane(const FastLogRun& run, float* key, const float* logTarget, int32_t* releaseAt, float* releaseLog,
              int32_t firstRelease)
      : env(run.env),
        logEnv(run.logEnv),
        c(run.c),
        cAttack(run.cAttack),
        attackNeedsEnv(run.cAttack != 0.0),
        envFormed(run.envFormed),
        logFormed(run.logFormed),
        releases(firstRelease),
        k(key),
        lts(logTarget),
        at(releaseAt),
        levels(releaseLog) {}

  static int32_t Due(uint8_t counter) { return std::max(1, kUpdateInterval - counter); }
  // The counter after n samples.
  static uint8_t CounterAfter(uint8_t counter, int32_t n) {
    const int32_t due = Due(counter);
    return static_cast<uint8_t>(n < due ? counter + n : (n - due) % kUpdateInterval);
  }

  [[gnu::always_inline]] inline void Step(int32_t i) {
    const double target = k[i];
    const double lt = lts[i];
    bool attack;
    if (envFormed) {
      attack = env < target;
    } else {
      const double guard = std::fabs(lt) * 0x1p-20 + 0x1p-40;
      if (logEnv > lt + guard) {
        attack = false;
      } else if (target >= kSmallestBoundedKey && logEnv < lt - guard) {
        attack = true;
      } else [[unlikely]] {
        env = std::exp(logEnv);  // too close to call: the exact comparison
        envFormed = true;
        attack = env < target;
      }
    }
    if (attack) {
      if (!envFormed && attackNeedsEnv) [[unlikely]] {
        env = std::exp(logEnv);
        envFormed = true;
      }
      // With a zero coefficient the step gives the key whatever the
      // (finite) envelope: (env - key) * 0 + key.
      env = envFormed ? (env - target) * cAttack + target : target;
      envFormed = true;
      logFormed = false;
      k[i] = static_cast<float>(env);
    } else {
      if (!logFormed) [[unlikely]] {
        logEnv = std::log(env + kLogOffset);
        logFormed = true;
      }
      logEnv = (logEnv - lt) * c + lt;
      envFormed = false;
      at[releases] = i;
      levels[releases] = static_cast<float>(logEnv);
      ++releases;
    }
  }

  // Hands the state back after n samples; returns the end of the release
  // list.
  int32_t Store(FastLogRun& run, int32_t n) const {
    run.env = env;
    run.logEnv = logEnv;
    run.c = c;
    run.counter = CounterAfter(run.counter, n);
    run.envFormed = envFormed;
    run.logFormed = logFormed;
    return releases;
  }

  double env;
  double logEnv;
  double c;
  const double cAttack;
  const bool attackNeedsEnv;
  bool envFormed;
  bool logFormed;
  int32_t releases;
  float* const k;
  const float* const lts;
  int32_t* const at;
  float* const levels;
};

// One chunk of one detector; returns how many releases. Its own function
// with the calls marked rare, so that the state stays in registers (the
// chunk's exp pass would otherwise keep it in memory across the whole
// loop).
[[gnu::noinline]] int32_t RunFastLogChunk(FastLogRun& run, float* k, const float* logTarget, int32_t n,
                                          int32_t* releaseAt, float* releaseLog) {
  FastLogLane lane(run, k, logTarget, releaseAt, releaseLog, 0);
  const int32_t due = FastLogLane::Due(run.counter);
  int32_t i = 0;
  for (const int32_t end : {std::min(due, n), n}) {
    for (; i < end; ++i) lane.Step(i);
    if (i >= due) lane.c = run.manualC;
  }
  return lane.Store(run, n);
}

// The same chunk of two detectors in one loop, each lane its own
// operations in its own order: the lanes' recursions do not depend on each
// other, so the processor overlaps their latencies (each sample of one
// lane waits on three dependent double operations). Bit for bit two
// RunFastLogChunk calls.
[[gnu::noinline]] void RunFastLogChunkPair(FastLogRun* runs, float* const* k, const float* const* logTarget,
                                           int32_t n, int32_t* releaseAt, float* releaseLog, int32_t* releases) {
  // One list for both, the second lane's from kRunChunk on, so that both
  // lanes address it through one register.
  FastLogLane a(runs[0], k[0], logTarget[0], releaseAt, releaseLog, 0);
  FastLogLane b(runs[1], k[1], logTarget[1], releaseAt, releaseLog, kRunChunk);
  const int32_t dueA = FastLogLane::Due(runs[0].counter);
  const int32_t dueB = FastLogLane::Due(runs[1].counter);
  int32_t i = 0;
  for (const int32_t end : {std::min({dueA, dueB, n}), std::min(std::max(dueA, dueB), n), n}) {
    for (; i < end; ++i) {
      a.Step(i);
      b.Step(i);
    }
    if (i >= dueA) a.c = runs[0].manualC;
    if (i >= dueB) b.c = runs[1].manualC;
  }
  releases[0] = a.Store(runs[0], n);
  releases[1] = b.Store(runs[1], n) - kRunChunk;
}

// The release levels of a chunk, once their exponentials are formed,
// written to their places.
void PlaceLevels(float* k, const int32_t* releaseAt, const float* releaseLevel, int32_t releases) {
  for (int32_t r = 0; r < releases; ++r) k[releaseAt[r]] = releaseLevel[r];
}

// The release levels of a chunk: exp of the listed logarithmic envelopes
// in a float pass, written to their places.
void PlaceReleaseLevels(float* k, const int32_t* releaseAt, float* releaseLevel, int32_t releases) {
  zvmath::ExpF(releaseLevel, releaseLevel, releases);
  PlaceLevels(k, releaseAt, releaseLevel, releases);
}

FastLogRun StartFastLogRun(const ZDynamicsDetectorState& state, double manualC) {
  return {state.envelope, 0.0, state.releaseCoefficient, manualC, state.attackCoefficient, state.updateCounter,
          true, false};
}

void FinishFastLogRun(const FastLogRun& run, ZDynamicsDetectorState& state) {
  state.envelope = run.envFormed ? run.env : std::exp(run.logEnv);
  state.releaseCoefficient = run.c;
  state.updateCounter = run.counter;
}

void RunFastLogSteps(ZDynamicsDetectorState& state, double manualC, const float* logTarget, float* key,
                     int32_t count) {
  FastLogRun run = StartFastLogRun(state, manualC);
  int32_t releaseAt[kRunChunk];
  float releaseLevel[kRunChunk];
  for (int32_t start = 0; start < count; start += kRunChunk) {
    float* k = key + start;
    const int32_t releases =
        RunFastLogChunk(run, k, logTarget + start, std::min(kRunChunk, count - start), releaseAt, releaseLevel);
    PlaceReleaseLevels(k, releaseAt, releaseLevel, releases);
  }
  FinishFastLogRun(run, state);
}

// Two detectors of one configuration over blocks of the same length.
void RunFastLogStepsPair(ZDynamicsDetectorState* const* states, double manualC, const float* const* logTarget,
                         float* const* key, int32_t count) {
  FastLogRun runs[2] = {StartFastLogRun(*states[0], manualC), StartFastLogRun(*states[1], manualC)};
  int32_t releaseAt[2 * kRunChunk];
  float releaseLevel[2 * kRunChunk];
  int32_t releases[2];
  for (int32_t start = 0; start < count; start += kRunChunk) {
    float* const k[2] = {key[0] + start, key[1] + start};
    const float* const lt[2] = {logTarget[0] + start, logTarget[1] + start};
    RunFastLogChunkPair(runs, k, lt, std::min(kRunChunk, count - start), releaseAt, releaseLevel, releases);
    // Both lanes' levels in one exponential pass, the second lane's list
    // moved down behind the first's: each value has its bits whatever its
    // place in the pass (ZVectorMathKernels.h), and the move costs less
    // than a pass's own set-up and padded last call.
    float* const secondLevels = releaseLevel + releases[0];
    if (releases[1] > 0)
      std::memmove(secondLevels, releaseLevel + kRunChunk, static_cast<size_t>(releases[1]) * sizeof(float));
    zvmath::ExpF(releaseLevel, releaseLevel, releases[0] + releases[1]);
    PlaceLevels(k[0], releaseAt, releaseLevel, releases[0]);
    PlaceLevels(k[1], releaseAt + kRunChunk, secondLevels, releases[1]);
  }
  for (int32_t lane = 0; lane < 2; ++lane) FinishFastLogRun(runs[lane], *states[lane]);
}

}  // namespace

void ZDynamicsDetectorState::Reset() {
  holdLevel = 0.0;
  envelope = 0.0;
  attackCoefficient = 0.0;
  releaseCoefficient = 0.0;
  releaseTime = 0.0;
  updateCounter = 0;
  average.Reset();
  window.Reset();
}

ZDynamicsDetector::ZDynamicsDetector()
    : releaseTimeFunction_(ReleaseManual),
      attackFunction_(kAttackModes[ZDynamicsSettings::kFast].function),
      releaseFunction_(kReleaseModes[ZDynamicsSettings::kFast].function),
      releaseIsLogarithmic_(kReleaseModes[ZDynamicsSettings::kFast].logarithmic) {
  ResetShapes();
}

void ZDynamicsDetector::ResetShapes() {
  for (ZEnvelope* shape : {&attackShape, &releaseShape}) {
    shape->DeletePoints();
    shape->StepChangeCounter();
    shape->MinY = 0.0;
    shape->MaxY = 4.0;
    shape->ResetToLine(1.0, 1.0);
  }
}

void ZDynamicsDetector::Configure(const ZDynamicsSettings& settings) {
  const double rate = settings.sampleRate;
  const double attack = SaneTime(settings.Attack);
  const double release = SaneTime(settings.Release);
  const double minRelease = std::max({attack, 0.001, SaneTime(settings.ReleaseMin)});
  const double threshold = settings.Threshold;

  sampleRate_ = rate;
  attackCoefficient_ = Coefficient(attack * rate);
  levelFloor_ = settings.levelFloor;

  double* p = releaseTimeParams_;
  p[0] = p[1] = 0.0;
  p[2] = minRelease;
  p[3] = release;
  p[4] = threshold;
  p[5] = rate;

  rmsSamples_ = SaneTime(settings.RMSLength) * rate;
  trueRMS_ = settings.TrueRMS;
  rmsOff_ = std::fabs(rmsSamples_) < zdsp::kTiny;
  if (!rmsOff_ && !trueRMS_) {
    rmsDecay_ = std::exp(-1.0 / rmsSamples_);
    rmsInputWeight_ = 1.0 - rmsDecay_;
  }

  const double holdSamples = SaneTime(settings.PeakHold) * rate;
  holdDecay_ = Coefficient(holdSamples);
  holdSamples_ = static_cast<int32_t>(std::min(std::round(holdSamples), 1073741823.0));
  trueHold_ = holdSamples_ >= 2 && settings.TrueHold;
  limitLevel_ = settings.LimitLevel;

  const int32_t attackMode = settings.AttackMode >= 0 && settings.AttackMode < 8 ? settings.AttackMode
                                                                                  : ZDynamicsSettings::kFast;
  const int32_t releaseMode = settings.ReleaseMode >= 0 && settings.ReleaseMode < 8 ? settings.ReleaseMode
                                                                                     : ZDynamicsSettings::kFast;
  if (attackMode >= ZDynamicsSettings::kCustom) attackCurve.Compile(attackShape, false, false);
  if (releaseMode >= ZDynamicsSettings::kCustom) releaseCurve.Compile(releaseShape, false, false);
  attackFunction_ = kAttackModes[attackMode].function;
  attackIsLogarithmic_ = kAttackModes[attackMode].logarithmic;
  releaseFunction_ = kReleaseModes[releaseMode].function;
  releaseIsLogarithmic_ = kReleaseModes[releaseMode].logarithmic;

  releaseTimeMode_ = settings.ReleaseTimeMode >= 0 && settings.ReleaseTimeMode < 6 ? settings.ReleaseTimeMode
                                                                                    : ZDynamicsSettings::kManual;
  const double span = std::max(1.0 - threshold, zdsp::kTiny);
  const bool noThreshold = std::fabs(threshold) < zdsp::kTiny;
  switch (releaseTimeMode_) {
    case ZDynamicsSettings::kAutomatic:
    case ZDynamicsSettings::kAutomaticFast:
      p[0] = -16.0 * settings.AutoReleaseSpeed;
      p[1] = 16.0 * settings.AutoReleaseSpeed;
      p[2] = minRelease * rate;
      p[3] = release * rate;
      releaseTimeFunction_ =
          releaseTimeMode_ == ZDynamicsSettings::kAutomatic ? ReleaseAutomatic : ReleaseAutomaticFast;
      break;
    case ZDynamicsSettings::kLinear1:
      p[0] = 1.0 / span;
      p[1] = std::max(0.0, release - minRelease);
      releaseTimeFunction_ = ReleaseLinear1;
      break;
    case ZDynamicsSettings::kLinear2:
      p[0] = (release - minRelease) / span;
      releaseTimeFunction_ = noThreshold ? ReleaseLinear2NoThreshold : ReleaseLinear2;
      break;
    case ZDynamicsSettings::kOpto:
      p[0] = (minRelease - release) / span;
      p[2] = release;
      releaseTimeFunction_ = noThreshold ? ReleaseLinear2NoThreshold : ReleaseLinear2;
      break;
    default:
      manualReleaseCoefficient_ = Coefficient(release * rate);
      releaseTimeFunction_ = ReleaseManual;
      break;
  }
}

int32_t ZDynamicsDetector::ConfigureState(ZDynamicsDetectorState& state) {
  state.updateCounter = 0;
  state.owner = this;
  state.attackCoefficient = attackCoefficient_;
  if (!rmsOff_ && trueRMS_) state.average.SetLength(rmsSamples_);
  if (trueHold_) state.window.Resize(holdSamples_ + 1, false);
  if (releaseTimeMode_ == ZDynamicsSettings::kAutomatic || releaseTimeMode_ == ZDynamicsSettings::kAutomaticFast)
    state.releaseTime = 0.0;
  else if (releaseTimeMode_ == ZDynamicsSettings::kManual)
    state.releaseCoefficient = manualReleaseCoefficient_;
  return releaseTimeMode_;
}

bool ZDynamicsDetector::DefaultCurves() const {
  return attackFunction_ == StepLinear && releaseFunction_ == StepLog && releaseTimeFunction_ == ReleaseManual;
}

bool ZDynamicsDetector::FastRoad() const { return DefaultCurves() && !(levelFloor_ > 1e-5) && !limitLevel_; }

void ZDynamicsDetector::Condition(ZDynamicsDetectorState& state, float* key, int32_t count) const {
  AverageAndHold(state, key, count);
  // 2. Powers to levels, at the table's width.
  zkernel::SquareRoot(key, key, count);
  HoldExactPeaks(state, key, count);
}

void ZDynamicsDetector::AverageAndHold(ZDynamicsDetectorState& state, float* key, int32_t count) const {
  // 1. Averaging and the decaying hold.
  const bool simpleHold = holdSamples_ > 0 && !trueHold_;
  double y = state.holdLevel;
  if (rmsOff_) {
    if (simpleHold) {
      for (int32_t i = 0; i < count; ++i) key[i] = static_cast<float>(y = std::max<double>(key[i], y * holdDecay_));
      state.holdLevel = y;
    }
  } else if (trueRMS_) {
    state.average.Process(key, key, count);
    if (simpleHold) {
      // The mean does not depend on the hold, so the hold runs over the
      // block of means.
      for (int32_t i = 0; i < count; ++i)
        key[i] = static_cast<float>(y = std::max<double>(std::max(y * holdDecay_, 0.0), key[i]));
      state.holdLevel = y;
    }
  } else if (simpleHold) {
    zkernel::Scale(key, key, count, static_cast<float>(rmsInputWeight_));
    for (int32_t i = 0; i < count; ++i)
      key[i] = static_cast<float>(y = std::max(y * rmsDecay_ + key[i], y * holdDecay_));
    state.holdLevel = y;
  } else {
    state.holdLevel = zkernel::ProcessOnePoleFloat(key, key, count, rmsInputWeight_, rmsDecay_, y);
  }
}

void ZDynamicsDetector::HoldExactPeaks(ZDynamicsDetectorState& state, float* key, int32_t count) const {
  // 3. Exact peak hold over the last holdSamples + 1 values.
  if (trueHold_)
    for (int32_t i = 0; i < count; ++i) key[i] = state.window.Push(key[i]);
}

void ZDynamicsDetector::Process(ZDynamicsDetectorState& state, float* key, int32_t count) {
  if (count <= 0) return;
  Condition(state, key, count);

  // 4. Attack and release.
  const bool anyLog = attackIsLogarithmic_ || releaseIsLogarithmic_;
  float stackLog[kStackSamples];
  ZScopedScratchBuffer pooled;
  float* logTarget = stackLog;
  if (anyLog) {
    if (count > kStackSamples) logTarget = pooled.Acquire(count * static_cast<int32_t>(sizeof(float)));
    // The logarithm of the float sum, as the release step reads it, in one
    // vector pass (slot 157) rather than a C library call per sample.
    zkernel::LogOfSum(logTarget, key, count, static_cast<float>(kLogOffset));
  }
  if (FastRoad()) {
    RunFastLogSteps(state, manualReleaseCoefficient_, logTarget, key, count);
  } else {
    const double floor = levelFloor_;
    const bool useFloor = floor > 1e-5;
    const StepLoop loop{state, releaseTimeParams_, logTarget, state.attackCoefficient, floor, useFloor,
                        limitLevel_ && !useFloor};
    double env = state.envelope;
    double logEnv = anyLog ? std::log(env + kLogOffset) : 0.0;
    double cRelease = state.releaseCoefficient;
    if (DefaultCurves())
      RunSteps(loop, FastSteps{}, key, count, env, logEnv, cRelease);
    else
      RunSteps(loop,
               ChosenSteps{attackFunction_, releaseFunction_, releaseTimeFunction_, attackIsLogarithmic_,
                           releaseIsLogarithmic_},
               key, count, env, logEnv, cRelease);
    state.envelope = env;
    state.releaseCoefficient = cRelease;
  }
}

void ZDynamicsDetector::ProcessPair(ZDynamicsDetectorState& first, float* firstKey, ZDynamicsDetectorState& second,
                                    float* secondKey, int32_t count) {
  if (count > kStackSamples || !FastRoad()) {
    Process(first, firstKey, count);
    Process(second, secondKey, count);
    return;
  }
  if (count <= 0) return;
  // Keys side by side in one block (as the gain stage lays its channels
  // out) take an elementwise pass over both in one call, one call's set-up
  // fewer (about 40 instructions a pass): each root is exact whichever call
  // takes it, and the logarithms of blocks of a multiple of 4 all go
  // through the kernel's groups, which give the same bits at every width
  // (ZLogarithmKernel.h), where a shorter tail of each block would go
  // through logf apart.
  const bool adjacent = secondKey == firstKey + count;
  AverageAndHold(first, firstKey, count);
  AverageAndHold(second, secondKey, count);
  if (adjacent) {
    zkernel::SquareRoot(firstKey, firstKey, 2 * count);
  } else {
    zkernel::SquareRoot(firstKey, firstKey, count);
    zkernel::SquareRoot(secondKey, secondKey, count);
  }
  HoldExactPeaks(first, firstKey, count);
  HoldExactPeaks(second, secondKey, count);
  float logFirst[2 * kStackSamples];
  float* const logSecond = logFirst + count;
  if (adjacent && count % 4 == 0) {
    zkernel::LogOfSum(logFirst, firstKey, 2 * count, static_cast<float>(kLogOffset));
  } else {
    zkernel::LogOfSum(logFirst, firstKey, count, static_cast<float>(kLogOffset));
    zkernel::LogOfSum(logSecond, secondKey, count, static_cast<float>(kLogOffset));
  }
  ZDynamicsDetectorState* const states[2] = {&first, &second};
  const float* const logs[2] = {logFirst, logSecond};
  float* const keys[2] = {firstKey, secondKey};
  RunFastLogStepsPair(states, manualReleaseCoefficient_, logs, keys, count);
}
