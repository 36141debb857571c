// The working state of one voice for the modulation of its parameters: per
// source a render record (the block the source rendered in this pass and
// the source's own state for this voice), which sources are active in the
// voice, the drift states with their cursor and the voice's 48-bit random
// state.
//
//   ZModulationContext(sources, maxSamples, seed)
//                    records for the sources, reserved for blocks of
//                    maxSamples (see Reserve); no source active; random
//                    state seed (modulo 2^48). Allocates
//   Reserve(sources, maxSamples)
//                    sizes the records for that many sources and blocks:
//                    each buffer holds min(maxSamples, kPiece) floats, as
//                    the evaluation renders longer blocks in pieces of at
//                    most that. Allocates: at set-up, never while a block
//                    is processed
//   BeginPass        forgets what was rendered and rewinds the drift
//                    states; the owner calls it once per block before any
//                    of the voice's parameters is evaluated
//   SetActive, IsActive, SetSourceState, SourceState
//                    a source's presence in the voice and its state (null:
//                    none); an index outside the records is inactive
//   NextDriftState   the drift state of the next drifting evaluation in
//                    this pass: made from four random numbers the first
//                    time, the same one again in later passes. The list
//                    holds kDriftCapacity states; evaluations beyond it
//                    share the last one
//   NextUniform      the next random number in [0, 1): the 48-bit step
//                    s = s * 25214903917 + 11 modulo 2^48, u = bits 16..47,
//                    u * (2^-32 + 2^-64), with u = 4294967295 counted as 0
//   Handle           the processing context that hands this state through
//                    the plug-in's processing to the parameters
//
// A context belongs to one voice and is used by one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "params/ZProcessingContext.h"

struct ZDriftState {
  float p0 = 0.0f;
  float p1 = 0.0f;
  float p2 = 0.0f;
  float p3 = 0.0f;
  double phase = 0.0;
};

class ZModulationContext {
 public:
  static constexpr int32_t kPiece = 1024;
  static constexpr int32_t kDriftCapacity = 64;

  struct FreeAligned {
    void operator()(float* p) const;
  };

  struct RenderRecord {
    std::unique_ptr<float, FreeAligned> buffer;
    int32_t capacity = 0;
    int32_t size = 0;
    // 0: not rendered in this pass.
    uint16_t rendered = 0;
    // The piece of the evaluation it was rendered for.
    int32_t piece = 0;
    bool hasState = false;
    void* state = nullptr;
  };

  ZModulationContext(int32_t sources, int32_t maxSamples, uint64_t seed);
  ZModulationContext(const ZModulationContext&) = delete;
  ZModulationContext& operator=(const ZModulationContext&) = delete;

  void Reserve(int32_t sources, int32_t maxSamples);
  void BeginPass();

  void SetActive(int32_t index, bool active);
  bool IsActive(int32_t index) const;
  void SetSourceState(int32_t index, void* state);
  void* SourceState(int32_t index) const;
  int32_t RecordCount() const { return static_cast<int32_t>(records_.size()); }
  // Floats each record holds: the longest piece a source renders.
  int32_t PieceCapacity() const { return pieceCapacity_; }
  RenderRecord& Record(int32_t index) { return records_[static_cast<size_t>(index)]; }

  // The evaluation marks which piece of a long block it renders, so that a
  // record is shared only within one piece.
  void BeginPiece(int32_t offset) { piece_ = offset; }
  int32_t Piece() const { return piece_; }

  ZDriftState* NextDriftState();
  int32_t DriftStateCount() const { return driftCount_; }
  double NextUniform();
  uint64_t RandomState() const { return random_; }
  void SetRandomState(uint64_t s) { random_ = s & kMask48; }

  const ZProcessingContext* Handle() const { return &handle_; }

 private:
  static constexpr uint64_t kMask48 = (uint64_t{1} << 48) - 1;

  std::vector<RenderRecord> records_;
  std::vector<uint64_t> active_;
  int32_t pieceCapacity_ = 0;
  int32_t piece_ = 0;
  std::array<ZDriftState, kDriftCapacity> drift_{};
  int32_t driftCount_ = 0;
  int32_t driftCursor_ = 0;
  uint64_t random_ = 0;
  ZProcessingContext handle_{this};
};
