// New settings for the owner, drawn and merged from the set's presets.
#include <algorithm>
#include <cmath>

#include "presets/ZPresetManager.h"
#include "presets/ZPresetOwner.h"
#include "settings/ZSettingsTree.h"

namespace {

bool RandomCoin() { return ((ZRandomState::Step() >> 16) & 1) != 0; }

ZDataNode* RandomizerDirectory(const ZDataNode& root, const char* name) {
  return root.FindSubItemWithAttribute(ZString("Directory"), ZString("Name"), ZVariant(name));
}

// GetAttribute() takes no key: it returns what the HasAttribute call just before it found, so no
// other lookup on the node may come between the two.
int64_t IntegerAttribute(const ZDataNode& node, const ZHashedName& key, int64_t fallback) {
  return node.HasAttribute(key) ? node.GetAttribute().GetInt64() : fallback;
}

// The first entry at which the running pick - weight reaches 0 or less;
// with negative weights the walk may pass every entry, and the last one is
// taken.
template <typename Weight>
size_t WeightedPick(size_t count, Weight weight) {
  // Weights 100 and 50 give a total of 150 and a pick from 0 to 149. A pick of 120 becomes 20
  // after the first entry and -30 after the second, so index 1 is returned. A total of 0 or less
  // draws nothing and walks with 0. The count must be at least 1, as count - 1 would wrap
  // otherwise.
  int64_t total = 0;
  for (size_t i = 0; i < count; ++i) total += weight(i);
  int64_t pick = total > 0 ? static_cast<int64_t>(ZRandomState::Draw() % static_cast<uint64_t>(total)) : 0;
  for (size_t i = 0; i < count; ++i) {
    pick -= weight(i);
    if (pick <= 0) return i;
  }
  return count - 1;
}

// Merges when the source sets no "Iterations": a few of a single-draw
// pool (c^0.4, 1 to 7), more of a multi pool.
int64_t DefaultMergeCount(int64_t c, bool multi) {
  // A multi pool of 3 gives 3, one of 10 gives 5, and from 16 on it stays at 8.
  if (multi) return std::max(std::min<int64_t>(c / 2, 8), std::min<int64_t>(c, 3));
  // 10 presets give 2 (2.51 cut off), 100 give 6, and 200 give 8, which is clamped to 7.
  const int64_t n = static_cast<int64_t>(std::pow(static_cast<double>(c), 0.4));
  return std::clamp<int64_t>(n, 1, 7);
}

}  // namespace

// Narrows the set in steps: a configuration directory, one weighted group in it, then the pool of
// presets below that. One preset becomes the base, others are merged into it, and the owner loads
// the result.
void ZPresetManager::GenerateRandomSettings() {
  LoadSet();
  ZString weightName("Probability");
  weightName.Append(probabilitySuffix_);
  const ZHashedName weightKey(weightName);

  ZDataNode* conf = RandomizerDirectory(document_, "Randomizer");
  bool multi = false;
  // The coin is tossed only when "Randomizer" exists; without it "Randomizer Multi" is tried at
  // once. If that is missing too, the whole document is the source.
  if (conf == nullptr || RandomCoin()) {
    if (ZDataNode* several = RandomizerDirectory(document_, "Randomizer Multi")) {
      conf = several;
      multi = true;
    }
  }

  const ZDataNode* source = conf != nullptr ? conf : &document_;
  bool allow = true;
  if (conf != nullptr) {
    std::vector<ZDataNode*> groups;
    ZSubItemIterator directories;
    directories.Start(*conf, ZString("Directory"));
    while (directories.Next()) groups.push_back(directories.Current());
    if (!groups.empty()) {
      int64_t total = 0;
      // A group without the weight attribute counts as 100, the same default as for a preset.
      for (const ZDataNode* group : groups) total += IntegerAttribute(*group, weightKey, 100);
      int64_t pick = total > 0 ? static_cast<int64_t>(ZRandomState::Draw() % static_cast<uint64_t>(total)) : 0;
      // Negative weights may pass every group: the configuration stays.
      for (const ZDataNode* group : groups) {
        pick -= IntegerAttribute(*group, weightKey, 100);
        if (pick <= 0) {
          source = group;
          allow = IntegerAttribute(*group, ZHashedName("AllowPostProcessing"), 1) != 0;
          break;
        }
      }
    }
  }

  std::vector<ZDataNode*> pool;
  CollectPresets(*source, pool, false);
  // Stays true when the pool holds fewer than two presets: nothing is loaded then, but the steps
  // after this block still run.
  bool applied = true;
  if (pool.size() >= 2) {
    size_t drawn = 0;
    // The first preset decides for the whole pool: if it carries the weight, the draw is weighted,
    // otherwise every preset is equally likely.
    if (pool.front()->HasAttribute(weightKey))
      drawn = WeightedPick(pool.size(), [&](size_t i) { return IntegerAttribute(*pool[i], weightKey, 100); });
    else
      drawn = ZRandomState::Draw() % pool.size();
    ZDataNode result;
    GetPresetSettings(*pool[drawn], result);
    // Only the pointer leaves the pool, so the base is not merged with itself; the document keeps
    // its preset.
    pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(drawn));

    if (IntegerAttribute(*source, ZHashedName("Merge"), 1) != 0) {
      const ZHashedName iterationsKey("Iterations");
      // The pool no longer holds the base here. A stored "Iterations" is not clamped: 0 or less
      // merges nothing, and a large one ends when the pool is empty.
      int64_t n = source->HasAttribute(iterationsKey) ? source->GetAttribute().GetInt64()
                                                      : DefaultMergeCount(static_cast<int64_t>(pool.size()), multi);
      while (n > 0 && !pool.empty()) {
        const size_t index = ZRandomState::Draw() % pool.size();
        ZDataNode tree;
        GetPresetSettings(*pool[index], tree);
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(index));
        result.RandomMerge(tree, true);
        ApplySharedAttributes(tree, result);
        --n;
      }
    }
    // Comes after the merges so that the source's shared attributes replace those of the same
    // number taken from merged presets.
    ApplySharedAttributes(*source, result);
    result.ProvideSubItem(ZString("ActivePreset"))->SetAttribute(ZHashedName("Edit"), ZVariant("1"));

    // The mode flag is set only around the owner's load, while the preset flag stays on the
    // result.
    result.SetFlags(static_cast<uint8_t>(result.Flags() | ZDataNode::kPresetFlag | ZDataNode::kModeFlag));
    applied = false;
    if (owner_ != nullptr) {
      try {
        applied = owner_->LoadPreset(result, editor_);
      } catch (const ZException&) {
        // The owner read what it could: its settings changed all the same.
        applied = true;
      }
    }
    result.SetFlags(static_cast<uint8_t>(result.Flags() & ~ZDataNode::kModeFlag));
  }

  // The mix is no single preset of the set, so the reference is emptied before the caption is
  // refreshed from it.
  current_.Clear();
  UpdateCaption();
  // Runs ahead of both notices, so listeners find the owner's own randomness already in place.
  if (allow && owner_ != nullptr) owner_->AfterRandomize();
  ZPresetManagerPayload payload{nullptr, this, 0, nullptr};
  RandomizedEvent.ExecuteImmediately(&payload);
  if (applied) FireApplied();
}
