// Tree utilities of the preset code: the randomizer's merge and the preset
// search count; and the process-wide random state they draw from.
#include "settings/ZSettingsTree.h"

#include <atomic>
#include <chrono>

#include "core/ZException.h"
#include "core/ZSearchQuery.h"
#include "settings/ZNodeAncestry.h"
#include "settings/ZSettingsNode.h"

namespace {

uint64_t SeedFromClock() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) &
         ZRandomState::kMask;
}

std::atomic<uint64_t> gRandomState{SeedFromClock()};

// The lowest bit of this generator merely alternates, since multiplier and increment are both odd;
// bit 16 has a far longer cycle.
constexpr uint64_t kCoinBit = uint64_t{1} << 16;

bool Coin() { return (ZRandomState::Step() & kCoinBit) != 0; }

using zsettings::IsWithin;

// Walks all descendants of node, but never tests node itself. The two attribute texts are joined
// with a space before the query sees them, so "Bass" and "Warm" are matched as "Bass Warm".
int32_t CountMatching(const ZDataNode& node, const ZString& name, const ZHashedName& first,
                      const ZHashedName& second, const ZSearchQuery& query) {
  const ZString empty;
  int32_t count = 0;
  for (const ZDataNode* q = node.SubItems().First(); q; q = q->Next()) {
    if (ZCompareNamesNoCase(q->Name(), name) == 0) {
      ZString text = q->GetAttributeText(first, empty);
      text.Append(ZString(" "));
      text.Append(q->GetAttributeText(second, empty));
      if (query.Matches(text)) ++count;
    }
    count += CountMatching(*q, name, first, second, query);
  }
  return count;
}

}  // namespace

uint64_t ZRandomState::Step() {
  // The product may wrap at 64 bits without harm: 2^48 divides 2^64, so the masked low 48 bits
  // stay exact.
  const uint64_t next = (gRandomState.load(std::memory_order_relaxed) * kMultiplier + kIncrement) & kMask;
  gRandomState.store(next, std::memory_order_relaxed);
  return next;
}

uint64_t ZRandomState::Get() { return gRandomState.load(std::memory_order_relaxed); }

void ZRandomState::Set(uint64_t state) { gRandomState.store(state & kMask, std::memory_order_relaxed); }

// Uses other up: each sub-item that finds a partner here is removed from it, whatever the draw
// decides.
void ZDataNode::RandomMerge(ZDataNode& other, bool recursive) {
  // Matched sub-items of other are deleted while this tree takes copies of
  // them: the two must not contain each other.
  if (IsWithin(this, &other) || IsWithin(&other, this))
    throw ZException(ZString("A node cannot be merged at random with itself or with a node of its own branch."));

  if (Coin()) value_.Assign(other.value_);

  // Copies appended during the walk are not walked themselves.
  ZDataNode* const last = subItems_.Last();
  ZDataNode* q = subItems_.First();
  while (q) {
    const bool atLast = q == last;
    // Read before the branches below, because q may be unlinked there.
    ZDataNode* const next = q->next_;
    const bool sameNamedNeighbour = next && ZCompareNamesNoCase(next->name_, q->name_) == 0;
    ZDataNode* const m = other.FindSubItem(q->name_);
    if (m) {
      // k is 0 to 7 with equal chance: 0 keeps q and 1 copies m over it. 2 drops q or appends m,
      // but only if the next item shares q's name; otherwise 2 joins 3 to 7, which merge deeper
      // when recursive is set.
      const uint32_t k = static_cast<uint32_t>(ZRandomState::Step() >> 16) & 7;
      if (k == 1) {
        q->Assign(*m);
      } else if (k == 2 && sameNamedNeighbour) {
        if (Coin()) {
          subItems_.Unlink(q, false);
        } else {
          AppendCopyOf(*m);
        }
      } else if (k >= 2 && recursive) {
        q->RandomMerge(*m, true);
      }
      // Removing m lets the next q of the same name pair with another item, and leaves only
      // unmatched ones for the loop below.
      other.subItems_.Unlink(m, false);
    }
    if (atLast) break;
    q = next;
  }

  // A leftover is taken on a coin toss, with name, value and attributes but without its own
  // sub-items.
  for (const ZDataNode* s = other.subItems_.First(); s; s = s->next_) {
    if (!Coin()) continue;
    ZDataNode* added = AppendSubItem(s->name_);
    added->value_.Assign(s->value_);
    added->attributes_.Assign(s->attributes_);
  }

  // One attribute in three is taken on average: a draw of 6 takes it, 7 does not.
  for (const ZAttribute* a = other.attributes_.First(); a; a = a->Next())
    if (ZRandomState::Draw() % 3 == 0) SetAttribute(a->key, a->value);
}

int32_t ZDataNode::CountMatchingSubItemsRecursive(const ZString& name, const ZString& firstAttribute,
                                                  const ZString& secondAttribute, const ZSearchQuery& query) const {
  // Both attribute names are hashed once here, not again at every level of the recursion.
  return CountMatching(*this, name, ZHashedName(firstAttribute), ZHashedName(secondAttribute), query);
}
