// What the link parameters need of a plug-in's host parameter table: the
// number of rows and the parameter of a row.
//
// Read under the lock that the link's owner supplies; the table itself is
// not locked here.
#pragma once

#include <cstdint>

class ZParameterBase;

class ZHostParameterRows {
 public:
  virtual int32_t HostParameterCount() const = 0;
  // The parameter of row 0 <= row < HostParameterCount(); null when the
  // row's parameter is gone (its processor deleted before a rebuild).
  virtual ZParameterBase* HostParameterAt(int32_t row) const = 0;

 protected:
  ZHostParameterRows() = default;
  ~ZHostParameterRows() = default;
};
