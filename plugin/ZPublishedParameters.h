// What the host's queries read of a plug-in's host parameter table while
// its lock is busy: per row the last normalized value, the row's display
// name, and either the parameter that formats texts of it or, while the
// table is being rebuilt (a state load rebuilds it), the text of the value
// formatted when the old rows went.
//
// The value is written with a release store by whoever changes it (a host
// value applied or kept for the next block, an edit, a query that read the
// live value under the lock) and read with an acquire load, so a query
// neither waits for the lock nor answers a value nobody set.
//
//   Rebuild(rows, hostVisible)  the rows of a newly built table, with their
//                               parameters (under the parameter lock)
//   Freeze                      the table is going: the rows keep their
//                               values and names and get their value texts,
//                               the parameters are let go; returns once no
//                               reader uses them any more (under the
//                               parameter lock, before any row goes)
//   Discard                     no rows at all, nothing formatted: for the
//                               plug-in's destructor, when the parameters
//                               of derived classes are gone already
//   Publish(row, v)             any thread: a few atomic operations, no
//                               lock, no allocation; rows outside the set
//                               are ignored
//   PublishHeld(row, v)         the same where the caller holds the
//                               parameter lock: one load and one store
//   Value, Name, ValueText, FormatText, Parse
//                               false for a row that is not host-visible in
//                               the current set; FormatText of a frozen row
//                               answers only for the value it holds
//   Snapped(row, n, out)        what the row's parameter will answer once it
//                               holds n (its SnapNormalized; n for a frozen
//                               row): for a host value still on its way
//
// Two sets take turns: readers mark the set they read (a count of its own)
// and check that it is still the current one before they look inside, and
// the writer rewrites only the set that is not current once its count is
// 0. So no reader ever sees a set being rewritten, none waits, and memory
// stays bounded however often the table is rebuilt. Rebuild and Freeze
// allocate (user-interface side).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZString.h"

class ZParameter;

class ZPublishedParameters {
 public:
  struct Entry {
    ZParameter* parameter = nullptr;
    ZString name;
    double normalized = 0.0;
  };

  ZPublishedParameters() = default;
  ZPublishedParameters(const ZPublishedParameters&) = delete;
  ZPublishedParameters& operator=(const ZPublishedParameters&) = delete;

  void Rebuild(const std::vector<Entry>& rows, int32_t hostVisible);
  void Freeze();
  void Discard();
  void Publish(int32_t row, double normalized);
  // Every writer of the sets (Rebuild, Freeze) runs under the parameter
  // lock, and Discard only when the plug-in goes: while the caller holds
  // that lock the current set neither changes nor is rewritten, so the
  // reader's mark (two sequentially consistent read-modify-writes) is not
  // needed. The lock's acquire orders the load after the last writer.
  void PublishHeld(int32_t row, double normalized) {
    Set* set = current_.load(std::memory_order_relaxed);
    if (set != nullptr && row >= 0 && row < set->rows)
      set->row[static_cast<size_t>(row)].normalized.store(normalized, std::memory_order_release);
  }

  bool Value(int32_t row, double& normalized) const;
  bool Snapped(int32_t row, double n, double& normalized) const;
  bool Name(int32_t row, ZString& name) const;
  bool ValueText(int32_t row, ZString& text) const;
  bool FormatText(int32_t row, double normalized, ZString& text) const;
  bool Parse(int32_t row, const ZString& text, double& normalized) const;
  int32_t HostVisible() const;

 private:
  // Texts in the small form (a heap block beyond four characters): every
  // plug-in object, child modules too, keeps two sets of a row per
  // parameter, and most rows' text is empty.
  struct Row {
    std::atomic<double> normalized{0.0};
    ZParameter* parameter = nullptr;
    ZTinyString name;
    // Frozen rows: the text of frozenValue.
    ZTinyString text;
    double frozenValue = 0.0;
  };
  struct Set {
    std::atomic<int32_t> readers{0};
    int32_t rows = 0;
    int32_t hostVisible = 0;
    std::unique_ptr<Row[]> row;
    size_t capacity = 0;
  };
  // Holds the current set for its life (null when there is none).
  class Hold {
   public:
    explicit Hold(const ZPublishedParameters& owner);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // The row when it is host-visible (or any row with anyRow), else null.
    Row* At(int32_t row, bool anyRow = false) const;

   private:
    Set* set_ = nullptr;
  };

  // The set that is not current, with no reader left, resized for n rows.
  Set& Spare(int32_t n);
  static void WaitForReaders(Set& set);

  mutable std::atomic<Set*> current_{nullptr};
  Set sets_[2];
};
