// The system font list: scan, cache, sort and lookup.
#include <atomic>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZMergeSort.h"
#include "core/ZStringArray.h"
#include "graphics/ZFont.h"
#include "graphics/ZFontEngine.h"
#include "graphics/ZFontInstance.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZFile.h"
#include "system/ZFileFilter.h"
#include "system/ZFileStream.h"
#include "system/ZModule.h"

namespace {

constexpr const char* kFontCacheFileName = "SystemFonts11all.cache";
constexpr const char* kFontCacheRootName = "ZSystemFontCacheAll";
constexpr const char* kFontCacheNodeName = "Font";
// The cache holds about 110 bytes a face (its path, family and flags; 42
// faces took 4,659 bytes): the bound leaves room for over 100,000 faces
// with long paths, and refuses a damaged or planted file from its size.
constexpr int64_t kMaxFontCacheBytes = int64_t{16} << 20;
// Below this many faces the sort's scratch array lives on the stack.
constexpr int32_t kStackSortFaces = 25600;

ZPointerArray<ZFontFace> gSystemFaces;
bool gSystemFacesScanned = false;
std::atomic<int64_t> gFontProbes{0};
bool gSystemFontSources = true;

// Family, then upright before italic, then normal before bold.
int32_t CompareFaces(const ZFontFace& a, const ZFontFace& b) {
  const int32_t byFamily = a.family.CompareNoCase(0, b.family, 0, ZString::kWhole);
  if (byFamily != 0) return byFamily;
  if (a.italic != b.italic) return a.italic ? 1 : -1;
  if (a.bold != b.bold) return a.bold ? 1 : -1;
  return 0;
}

void MergeFaceRuns(ZFontFace** from, ZFontFace** to, int32_t left, int32_t mid, int32_t right) {
  int32_t i = left;
  int32_t j = mid;
  for (int32_t k = left; k < right; ++k) {
    // At a tie the left run's face goes first, which keeps the sort stable.
    if (i < mid && (j >= right || CompareFaces(*from[i], *from[j]) <= 0)) {
      to[k] = from[i++];
    } else {
      to[k] = from[j++];
    }
  }
}

// Where the scan looks, in order: the machine root's own Fonts folder,
// fontconfig's files (the system folders and the user's own,
// ~/.local/share/fonts and ~/.fonts: there is no separate per-user folder
// to add on this platform), the system's fonts folder. The first source
// that gives a usable face is taken alone; one that lists files and gives
// none (each refused: a text file named .ttf, a FIFO, an unreadable file, a
// dangling link) gives way to the next, so a stray file in the product's
// folder never leaves the editor without fonts.
constexpr int32_t kFontSources = 3;

void ListFontFiles(int32_t source, ZStringArray& paths, const ZFileFilterList& filters) {
  if (source == 0)
    ZFile::GetFileList(false, true, ZString(), ZModule::GetDataPath_Global(ZString("Fonts")), true, paths, &filters,
                       nullptr);
  if (source == 1) ZListFontConfigFiles(paths, filters);
  if (source == 2)
    ZFile::GetFileList(false, true, ZString(), ZFile::GetSpecialFolder(ZFile::kFontsFolder), true, paths, &filters,
                       nullptr);
}

// fontconfig names a file once per face it holds; each path is probed once.
void DropRepeatedPaths(ZStringArray& paths) {
  for (int32_t i = paths.Count() - 1; i > 0; --i)
    if (paths[i] == paths[i - 1]) paths.RemoveAt(i);
}

// Cached faces whose file is still listed join the list and leave `paths`;
// the nodes of the others are dropped from the document (not from the file).
void LoadFontCache(const ZString& cachePath, ZDataNode& document, ZStringArray& paths) {
  try {
    // Never waits for a FIFO, and refuses a huge file before reading it.
    ZFileStream stream;
    const int64_t size = stream.OpenRegularFile(cachePath, kMaxFontCacheBytes);
    document.LoadFromStream(stream, size);
    // Stale nodes are deleted after the walk, which steps on from them.
    ZArray<ZDataNode*> stale;
    ZSubItemIterator nodes;
    nodes.Start(document, ZString(kFontCacheNodeName));
    while (nodes.Next()) {
      ZDataNode* node = nodes.Current();
      ZFontFace cached;
      cached.Store({0, node});
      const int32_t index = paths.Count() > 0 ? paths.FindSorted(0, paths.Count() - 1, cached.path) : -1;
      if (index < 0) {
        stale.Add(node);
        continue;
      }
      gSystemFaces.Add(new ZFontFace(cached));
      paths.RemoveAt(index);
    }
    for (ZDataNode* node : stale) node->RemoveAndDelete();
  } catch (const ZException&) {
    // Missing, unreadable, damaged or no regular file within the bound:
    // every listed file is probed below.
  } catch (...) {
    ZReportSystemException("Load font cache");
  }
}

// FreeType's reads of a probed file, through its file stream; a count of
// 0 is a seek, which answers 0 when it succeeded.
unsigned long ReadProbedFile(FT_Stream stream, unsigned long offset, unsigned char* buffer, unsigned long count) {
  auto* file = static_cast<ZFileStream*>(stream->descriptor.pointer);
  try {
    file->Seek(static_cast<int64_t>(offset), kSeekStart);
    return count == 0 ? 0 : static_cast<unsigned long>(file->Read(buffer, static_cast<int64_t>(count)));
  } catch (const ZException&) {
    return count == 0 ? 1 : 0;
  }
}

// Opens face 0 of every remaining file; each described face joins the list
// and gets a node in the document. Returns whether a face was added. A file
// is read through a file stream opened as one from outside, so a FIFO or a
// device among the listed files is passed over instead of holding the scan;
// FreeType reads only the parts that describe the face.
bool ProbeFontFiles(const ZStringArray& paths, ZDataNode& document) {
  FT_Library library = ZFontEngine::Library();
  if (!library) return false;
  bool added = false;
  for (const ZString& path : paths) {
    gFontProbes.fetch_add(1, std::memory_order_relaxed);
    ZFileStream file;
    FT_StreamRec stream{};
    try {
      stream.size = static_cast<unsigned long>(file.OpenRegularFile(path, ZFontInstance::kMaxFileBytes));
    } catch (const ZException&) {
      continue;
    }
    stream.descriptor.pointer = &file;
    stream.read = ReadProbedFile;
    FT_Open_Args source{};
    source.flags = FT_OPEN_STREAM;
    source.stream = &stream;
    FT_Face face = nullptr;
    if (FT_Open_Face(library, &source, 0, &face) != 0) continue;
    auto* record = new ZFontFace();
    record->path = path;
    try {
      record->Describe(face);
    } catch (const ZException&) {
      FT_Done_Face(face);
      delete record;
      continue;
    }
    FT_Done_Face(face);
    gSystemFaces.Add(record);
    record->Store({ZStoreContext::kSaving, document.AppendSubItem(ZString(kFontCacheNodeName))});
    added = true;
  }
  return added;
}

void SaveFontCache(const ZString& cachePath, const ZDataNode& document) {
  try {
    document.SaveToFile(cachePath, false);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("Save font cache");
  }
}

}  // namespace

void ZSortSystemFonts(ZPointerArray<ZFontFace>& list) {
  const int32_t n = list.Count();
  if (n < 2) return;
  ZFontFace** data = list.Data();
  if (n < kStackSortFaces) {
    ZFontFace* scratch[kStackSortFaces];
    ZFontFace** sorted = ZMergeSortPasses(data, scratch, n, MergeFaceRuns);
    if (sorted != data)
      for (int32_t i = 0; i < n; ++i) data[i] = sorted[i];
    return;
  }
  ZArray<ZFontFace*> scratch;
  scratch.SetCount(n);
  ZFontFace** sorted = ZMergeSortPasses(data, scratch.Data(), n, MergeFaceRuns);
  if (sorted != data)
    for (int32_t i = 0; i < n; ++i) data[i] = sorted[i];
}

void ZFont::ReScanSystemFonts() {
  try {
    ZFileFilterList filters;
    filters.Add(ZString(), ZString("ttf;otf"));
    const ZString cachePath = ZModule::GetDataPath_File_UserRoot(ZString(kFontCacheFileName), kMaxFontCacheBytes);
    const int32_t facesBefore = gSystemFaces.Count();
    const int32_t sources = gSystemFontSources ? kFontSources : 1;
    for (int32_t source = 0; source < sources && gSystemFaces.Count() == facesBefore; ++source) {
      ZStringArray paths;
      ListFontFiles(source, paths, filters);
      if (paths.Count() == 0) continue;
      paths.Sort();
      DropRepeatedPaths(paths);
      // Read afresh for each source: the nodes of another source's files
      // are stale to this one and dropped from the document.
      ZDataNode document{ZString(kFontCacheRootName)};
      LoadFontCache(cachePath, document, paths);
      document.SetName(ZString(kFontCacheRootName));
      // Dropping stale nodes alone does not rewrite the file.
      if (ProbeFontFiles(paths, document)) SaveFontCache(cachePath, document);
    }
    ZSortSystemFonts(gSystemFaces);
  } catch (const ZException&) {
    ZSortSystemFonts(gSystemFaces);
  } catch (...) {
    ZReportSystemException("ZFont::ReScanSystemFonts");
  }
}

void ZFont::EnsureSystemFonts() {
  if (gSystemFacesScanned) return;
  gSystemFacesScanned = true;
  ReScanSystemFonts();
}

void ZFont::FindSystemFont(const ZString& family, bool bold, bool italic, bool anyStyle, ZFontFace& out) {
  EnsureSystemFonts();
  int32_t low = 0;
  int32_t high = gSystemFaces.Count() - 1;
  int32_t found = -1;
  while (low <= high) {
    const int32_t mid = (low + high) / 2;
    const int32_t order = gSystemFaces[mid]->family.CompareNoCase(0, family, 0, ZString::kWhole);
    if (order == 0) {
      found = mid;
      break;
    }
    if (order < 0) {
      low = mid + 1;
    } else {
      high = mid - 1;
    }
  }
  if (found < 0) {
    ZFormatter message(ZString("Font {0} was not found in the system."));
    message.AddString(family);
    throw ZException::FromFormatter(ZString(), message, kErrorGeneral);
  }
  auto sameFamily = [&](int32_t i) { return gSystemFaces[i]->family.CompareNoCase(0, family, 0, ZString::kWhole) == 0; };
  int32_t first = found;
  while (first > 0 && sameFamily(first - 1)) --first;
  const ZFontFace* chosen = nullptr;
  for (int32_t i = first; i < gSystemFaces.Count() && sameFamily(i); ++i) {
    if (gSystemFaces[i]->bold == bold && gSystemFaces[i]->italic == italic) {
      chosen = gSystemFaces[i];
      break;
    }
  }
  if (!chosen) {
    if (!anyStyle) {
      ZFormatter message(ZString("Font {0} was not found in the system with correct styles."));
      message.AddString(family);
      throw ZException::FromFormatter(ZString(), message, kErrorGeneral);
    }
    chosen = gSystemFaces[first];
  }
  out.path = chosen->path;
  out.family = chosen->family;
  out.italic = chosen->italic;
  out.bold = chosen->bold;
}

const ZPointerArray<ZFontFace>& ZFont::SystemFonts() { return gSystemFaces; }

bool ZFont::SystemFontsScanned() { return gSystemFacesScanned; }

void ZFont::ReleaseSystemFonts() {
  gSystemFaces.DeleteAll(false, true);
  gSystemFacesScanned = false;
}

int64_t ZFont::SystemFontProbeCount() { return gFontProbes.load(std::memory_order_relaxed); }

void ZFont::UseSystemFontSources(bool use) { gSystemFontSources = use; }
