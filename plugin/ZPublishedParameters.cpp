#include "plugin/ZPublishedParameters.h"

#include <algorithm>

void ZPublishedParameters::Rebuild(const std::vector<Entry>& rows, int32_t hostVisible) {
  auto set = std::make_unique<Set>();
  set->rows = static_cast<int32_t>(rows.size());
  set->hostVisible = std::clamp(hostVisible, 0, set->rows);
  set->row = std::make_unique<Row[]>(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    set->row[i].parameter = rows[i].parameter;
    set->row[i].name = rows[i].name;
    set->row[i].normalized.store(rows[i].normalized, std::memory_order_relaxed);
  }
  current_.store(set.get(), std::memory_order_release);
  sets_.push_back(std::move(set));
}

void ZPublishedParameters::Clear() { current_.store(nullptr, std::memory_order_release); }

void ZPublishedParameters::Publish(int32_t row, double normalized) {
  Set* set = current_.load(std::memory_order_acquire);
  if (set == nullptr || row < 0 || row >= set->rows) return;
  set->row[static_cast<size_t>(row)].normalized.store(normalized, std::memory_order_release);
}

const ZPublishedParameters::Row* ZPublishedParameters::Visible(int32_t row) const {
  const Set* set = current_.load(std::memory_order_acquire);
  if (set == nullptr || row < 0 || row >= set->hostVisible) return nullptr;
  return &set->row[static_cast<size_t>(row)];
}

bool ZPublishedParameters::Value(int32_t row, double& normalized) const {
  const Row* r = Visible(row);
  if (r == nullptr) return false;
  normalized = r->normalized.load(std::memory_order_acquire);
  return true;
}

ZParameter* ZPublishedParameters::Parameter(int32_t row) const {
  const Row* r = Visible(row);
  return r != nullptr ? r->parameter : nullptr;
}

bool ZPublishedParameters::Name(int32_t row, ZString& name) const {
  const Row* r = Visible(row);
  if (r == nullptr) return false;
  name = r->name;
  return true;
}

int32_t ZPublishedParameters::HostVisible() const {
  const Set* set = current_.load(std::memory_order_acquire);
  return set != nullptr ? set->hostVisible : 0;
}
