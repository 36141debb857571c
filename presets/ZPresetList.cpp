// The preset list of a set and the identity paths of its presets.
#include <algorithm>

#include "core/ZFormatter.h"
#include "presets/ZPresetManager.h"

namespace {

bool IsElementNamed(const ZDataNode& node, const char* name) { return ZCompareNamesNoCase(node.Name(), ZString(name)) == 0; }

// The "Name" of a directory; the empty text without one.
const ZVariant* DirectoryNameOf(const ZDataNode& node) {
  const ZAttribute* name = node.Attributes().Find(ZHashedName("Name"));
  return name != nullptr ? &name->value : nullptr;
}

ZString DirectoryNameText(const ZDataNode& node) {
  const ZVariant* name = DirectoryNameOf(node);
  return name != nullptr ? name->GetString() : ZString();
}

// A directory without a "Name" reads as the empty text here, so it matches neither name and stays
// in the list.
bool IsRandomizerDirectory(const ZDataNode& node) {
  const ZString name = DirectoryNameText(node);
  return ZCompareNamesNoCase(name, ZString("Randomizer")) == 0 ||
         ZCompareNamesNoCase(name, ZString("Randomizer Multi")) == 0;
}

// The decimal number after a leading '~': an optional '-', then digits up
// to the first other character; saturated far outside any list.
int64_t PositionAfterTilde(const ZString& path) {
  // Index 0 is the '~' the caller has already tested. "~12" gives 12, "~-1" gives -1, "~3x" gives
  // 3, and a bare "~" gives 0.
  int32_t i = 1;
  const bool negative = i < path.Length() && path.At(i) == u'-';
  if (negative) ++i;
  int64_t value = 0;
  // The cap is applied after each digit, so value is at most 2^40 before the next multiplication
  // by ten and a long run of digits cannot overflow int64_t.
  for (; i < path.Length() && path.At(i) >= u'0' && path.At(i) <= u'9'; ++i)
    value = std::min<int64_t>(value * 10 + (path.At(i) - u'0'), int64_t{1} << 40);
  return negative ? -value : value;
}

}  // namespace

// Appends to list without clearing it. The entries point into the document, so they hold only
// until it is reloaded or a node is deleted. Presets A and C with a folder "B" between them come
// out as A, C, then B's presets.
void ZPresetManager::CollectPresets(const ZDataNode& directory, std::vector<ZDataNode*>& list, bool topLevel) {
  struct Entry {
    ZString name;
    ZDataNode* node;
  };
  std::vector<Entry> directories;
  for (ZDataNode* q = directory.SubItems().First(); q != nullptr; q = q->Next()) {
    if (IsElementNamed(*q, "preset")) {
      list.push_back(q);
    } else if (IsElementNamed(*q, "Directory")) {
      // The recursion passes false for topLevel, so a "Randomizer" folder further down is listed
      // like any other.
      if (topLevel && IsRandomizerDirectory(*q)) continue;
      directories.push_back({DirectoryNameText(*q), q});
    }
  }
  // Folders of equal name keep their document order, which keeps the positions used by "~n" paths
  // and by stepping repeatable.
  std::stable_sort(directories.begin(), directories.end(),
                   [](const Entry& a, const Entry& b) { return ZCompareNamesNoCase(a.name, b.name) < 0; });
  // Documents are at most ZDocumentLimits::kMaxDepth deep: bounded recursion.
  for (const Entry& entry : directories) CollectPresets(*entry.node, list, false);
}

int32_t ZPresetManager::FindPresetIndex(const ZDataNode& root, const std::vector<ZDataNode*>& list,
                                        const ZString& path) {
  if (path.IsEmpty()) return -1;
  const int64_t count = static_cast<int64_t>(list.size());
  if (path.At(0) == u'~') {
    const int64_t position = PositionAfterTilde(path);
    // The range is checked in 64 bits before narrowing. "~-1", which GetPresetPath writes for a
    // preset not in the list, ends here as -1.
    return position >= 0 && position < count ? static_cast<int32_t>(position) : -1;
  }
  const ZDataNode* directory = &root;
  int32_t start = 0;
  // The loop runs one past the end so that the end of the text closes the last part. For
  // "Bass~Deep", i = 4 looks up the directory "Bass" and i = 9 the preset "Deep" in it.
  for (int32_t i = 0; i <= path.Length(); ++i) {
    if (i < path.Length() && path.At(i) != u'~') continue;
    const ZString part = path.Mid(start, i - start);
    start = i + 1;
    if (i == path.Length()) {
      const ZDataNode* preset = directory->FindSubItemWithAttribute(ZString("preset"), ZString("name"), ZVariant(part));
      if (preset == nullptr) return -1;
      // The preset can exist in the document and still be absent from the list, as in a top-level
      // "Randomizer" folder that CollectPresets left out.
      const auto found = std::find(list.begin(), list.end(), preset);
      return found == list.end() ? -1 : static_cast<int32_t>(found - list.begin());
    }
    directory = directory->FindSubItemWithAttribute(ZString("Directory"), ZString("Name"), ZVariant(part));
    if (directory == nullptr) return -1;
  }
  return -1;
}

ZString ZPresetManager::BuildPresetPath(const ZDataNode& preset) {
  const ZAttribute* name = preset.Attributes().Find(ZHashedName("name"));
  if (name == nullptr) return ZString();
  ZString path = name->value.GetString();
  // Up to the document root, which contributes nothing.
  for (const ZDataNode* q = preset.Parent(); q != nullptr && q->Parent() != nullptr; q = q->Parent()) {
    // Ancestors of another element type add nothing to the path, just as FindPresetIndex descends
    // through "Directory" elements alone.
    if (!IsElementNamed(*q, "Directory")) continue;
    ZString outer = DirectoryNameText(*q);
    outer.Append(ZString("~"));
    outer.Append(path);
    path = outer;
  }
  return path;
}

ZString ZPresetManager::GetPresetPath(const ZDataNode& preset, const std::vector<ZDataNode*>& list) {
  if (preset.Attributes().Find(ZHashedName("name")) != nullptr) return BuildPresetPath(preset);
  const auto found = std::find(list.begin(), list.end(), &preset);
  // The position form holds only while the list keeps its order: a nameless preset at "~4" becomes
  // "~5" once another is listed before it.
  const int64_t position = found == list.end() ? -1 : found - list.begin();
  ZString path("~");
  path.Append(FormatInteger(position, 10, 0, u' '));
  return path;
}
