// One bank of the arpeggiator's step matrices: five matrices of bytes, one
// byte per row and step (row r, step s at r * 32 + s), nonzero for "set".
//
//   Notes        25 rows: which notes the step plays (ZArp.h lists them);
//                default row 18 ("up") in every step
//   Octaves      5 rows: +24, +12, 0, -12, -24 semitones; default row 2
//   Velocity     4 rows: levels 1, 0.75, 0.5, 0.25; default row 0
//   Length       4 rows: levels 1, 0.75, 0.5, 0.25; default row 0
//   Probability  4 rows: 5, 4, 3, 2 chances in 5; default row 0
//
// The arpeggiator keeps all 64 banks inside itself (1344 bytes each) so
// that selecting a bank on the audio thread never allocates; Present says
// whether the bank has been selected or loaded since the last load. The
// audio thread fills a bank's defaults before it sets Present (release),
// and never writes a present bank, so a save on another thread that reads
// Present (acquire) first reads whole matrices.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>

struct ZArpBank {
  static constexpr int32_t kSteps = 32;
  static constexpr int32_t kNoteRows = 25;
  static constexpr int32_t kOctaveRows = 5;
  static constexpr int32_t kLevelRows = 4;
  static constexpr int32_t kDefaultNoteRow = 18;
  static constexpr int32_t kDefaultOctaveRow = 2;

  uint8_t Notes[kNoteRows * kSteps];
  uint8_t Octaves[kOctaveRows * kSteps];
  uint8_t Velocity[kLevelRows * kSteps];
  uint8_t Length[kLevelRows * kSteps];
  uint8_t Probability[kLevelRows * kSteps];
  std::atomic<bool> Present{false};

  bool IsPresent() const { return Present.load(std::memory_order_acquire); }
  void SetPresent(bool present) { Present.store(present, std::memory_order_release); }

  static void SetDefaultRows(uint8_t* matrix, int32_t rows, int32_t setRow) {
    std::memset(matrix, 0, static_cast<size_t>(rows * kSteps));
    std::memset(matrix + setRow * kSteps, 1, kSteps);
  }
  static bool IsDefaultRows(const uint8_t* matrix, int32_t rows, int32_t setRow) {
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t s = 0; s < kSteps; ++s)
        if ((matrix[r * kSteps + s] != 0) != (r == setRow)) return false;
    return true;
  }

  void SetDefaults() {
    SetDefaultNotes();
    SetDefaultOctaves();
    SetDefaultRows(Velocity, kLevelRows, 0);
    SetDefaultRows(Length, kLevelRows, 0);
    SetDefaultRows(Probability, kLevelRows, 0);
  }
  void SetDefaultNotes() { SetDefaultRows(Notes, kNoteRows, kDefaultNoteRow); }
  void SetDefaultOctaves() { SetDefaultRows(Octaves, kOctaveRows, kDefaultOctaveRow); }
  bool IsDefaultNoteMatrix() const { return IsDefaultRows(Notes, kNoteRows, kDefaultNoteRow); }
  bool IsDefaultOctaveMatrix() const { return IsDefaultRows(Octaves, kOctaveRows, kDefaultOctaveRow); }
  static bool IsDefaultLevelMatrix(const uint8_t* matrix) { return IsDefaultRows(matrix, kLevelRows, 0); }

  // The first set row of a step in a matrix of `rows` rows, else rows.
  static int32_t FirstSetRow(const uint8_t* matrix, int32_t rows, int32_t step) {
    int32_t r = 0;
    while (r < rows && matrix[r * kSteps + step] == 0) ++r;
    return r;
  }
};
