// What a parameter needs of the plug-in object that owns it.
//
// The plug-in object derives from this interface; parameters keep a pointer
// to it as their owner. Only the plug-in's parameter list, its state-changed
// bit and its host parameter table are reached through it.
//
//   AddToParameterList   appends to the owner's list of parameters, kept in
//                        creation order (grown to the next power of two)
//   MarkStateChanged     sets the owner's state-changed bit (0x02 of its
//                        state-flag byte); may run on the audio thread, so an
//                        implementation only sets the bit: no lock, no
//                        allocation, no throw
//   InternParameterName  a stable NUL-terminated 8-bit copy of a full name,
//                        kept in the plug-in's string set until it is cleared
//   QueueChangeNotice    the change notice of a parameter set on the owner's
//                        audio thread: the owner queues it (lock-free, no
//                        allocation) for a later delivery to OnChange and
//                        answers true; on any other thread it answers false
//                        (the parameter posts at once), delivering what waits
//                        first so that the order holds
//   AppendHostParameter  appends one row to the host parameter table with the
//                        parameter, this plug-in, the interned full name and a
//                        last sent normalized value of 0; the table is sorted,
//                        indexed and connected to the parameter's events when
//                        the plug-in reindexes its parameters
//
// Registration runs on the thread that constructs the plug-in, before
// processing starts; the implementation takes no lock for it.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZString.h"

class ZParameter;
class ZParameterBase;
// One row of the plug-in's host parameter table; defined with the table.
struct ZHostParameterEntry;

class ZParameterHost {
 public:
  virtual void AddToParameterList(ZParameterBase* parameter) = 0;
  virtual void MarkStateChanged() = 0;
  virtual const char* InternParameterName(const ZString& fullName) = 0;
  virtual ZHostParameterEntry* AppendHostParameter(ZParameter* parameter, const char* fullName) = 0;
  virtual bool QueueChangeNotice(ZParameterBase& parameter) { return (void)parameter, false; }

  // Counts the moves of its own parameters' processing values and block
  // mirrors (host values, ramps, macro links, loads, resets, commits and
  // factors), from any thread that may move them. A mark taken against the
  // count (a module's neutral mark) holds while the count stays: it is kept
  // where the parameters move, not asked of them again each block. Each
  // move is one atomic add (a locked add, some 20 cycles): with a load and a
  // store, a move on one thread could store the very count a mark had just
  // been taken at on another, after a move there, and the mark would miss
  // it. Meter writes are not counted: nothing that reads a mark reads its
  // meters.
  uint32_t ProcessingMoves() const { return processingMoves_.load(std::memory_order_relaxed); }
  // The count a block's reads of the values follow: a value written before
  // a count it finds is one those reads see (the count is stored after the
  // value, with release; plain moves on this processor).
  uint32_t ProcessingMovesBeforeReads() const { return processingMoves_.load(std::memory_order_acquire); }
  void NoteProcessingMove() { processingMoves_.fetch_add(1, std::memory_order_release); }

 protected:
  ZParameterHost() = default;
  ~ZParameterHost() = default;

 private:
  std::atomic<uint32_t> processingMoves_{0};
};
