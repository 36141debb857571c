// Decides per character whether it may stay in a text (text entry,
// ZString::Filter). The framework's shared filters are immutable objects
// that live as long as the program; holders keep a pointer to one and never
// delete it, hence no public destructor.
#pragma once

class ZCharFilter {
 public:
  // True when the code unit is to stay.
  virtual bool Accept(const char16_t& c) const = 0;

 protected:
  ~ZCharFilter() = default;
};
