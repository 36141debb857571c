// What the host's queries read of a plug-in's host parameter table while
// its lock is busy: per row the last normalized value, the parameter that
// formats texts of it, and the row's display name as it stood when the
// table was built.
//
// The value is written with a release store by whoever changes it (a host
// value applied or kept for the next block, an edit, a query that read the
// live value under the lock) and read with an acquire load, so a query
// neither waits for the lock nor answers a value nobody set.
//
//   Rebuild(rows, hostVisible)  a new set of rows (user-interface side,
//                               under the parameter lock, may allocate)
//   Clear                       no rows (the table is gone)
//   Publish(row, v)             any thread: one load and one store, no
//                               lock, no allocation; rows outside the set
//                               are ignored
//   Value, Parameter, Name      false / null for a row that is not
//                               host-visible in the current set
//
// A set replaced by a later build stays allocated until this object goes:
// a query that loaded it just before still reads valid memory. Builds are
// rare (registration, a changed parameter list), so the old sets cost
// little. The parameters themselves belong to the plug-in and live as long
// as their rows.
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
  void Clear();
  void Publish(int32_t row, double normalized);

  bool Value(int32_t row, double& normalized) const;
  ZParameter* Parameter(int32_t row) const;
  bool Name(int32_t row, ZString& name) const;
  int32_t HostVisible() const;

 private:
  struct Row {
    std::atomic<double> normalized{0.0};
    ZParameter* parameter = nullptr;
    ZString name;
  };
  struct Set {
    int32_t rows = 0;
    int32_t hostVisible = 0;
    std::unique_ptr<Row[]> row;
  };

  // The row when it is host-visible in the current set, else null.
  const Row* Visible(int32_t row) const;

  std::atomic<Set*> current_{nullptr};
  // Every set made, the current one included (user-interface side only).
  std::vector<std::unique_ptr<Set>> sets_;
};
