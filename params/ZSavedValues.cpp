/*
 * Keeps the current list in a per-thread pointer. Scopes nest like a stack, so they must end in
 * reverse order on the thread that opened them.
 */
#include "params/ZSavedValues.h"

namespace {

thread_local const std::vector<ZSavedValues::Entry>* tSaved = nullptr;

}  // namespace

ZSavedValues::Scope::Scope(const std::vector<Entry>& entries) : outer_(tSaved) { tSaved = &entries; }

ZSavedValues::Scope::~Scope() { tSaved = outer_; }

const double* ZSavedValues::Find(const ZParameterBase& parameter) {
  const std::vector<Entry>* saved = tSaved;
  if (saved == nullptr) return nullptr;
  // The first entry wins if a parameter is listed twice.
  for (const Entry& entry : *saved)
    if (entry.parameter == &parameter) return &entry.normalized;
  return nullptr;
}
