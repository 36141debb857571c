// The values a host's state save writes for parameters whose newest value
// is not their own yet: a host value on its way to its parameter (it met
// the plug-in's table busy and no block or tick has set it). The save
// lists them for its own thread; while the list is set, each parameter
// kind's store, when it writes, writes what SetNormalized would make of the
// listed normalized value in place of its own, and the parameter itself is
// left as it is (a save takes none of the locks its blocks need).
//
//   Scope(entries)   the list for the calling thread while the scope lives
//                    (the caller keeps the entries meanwhile); the list of
//                    an outer scope comes back at its end
//   Find(parameter)  the listed normalized value, or null: no list on this
//                    thread, or the parameter is not in it. Cost: one
//                    thread-local load without a list, else a walk of the
//                    list (a few entries: the values that met a busy table)
#pragma once

#include <vector>

class ZParameterBase;

class ZSavedValues {
 public:
  struct Entry {
    const ZParameterBase* parameter;
    double normalized;
  };

  class Scope {
   public:
    explicit Scope(const std::vector<Entry>& entries);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    const std::vector<Entry>* outer_;
  };

  static const double* Find(const ZParameterBase& parameter);
};
