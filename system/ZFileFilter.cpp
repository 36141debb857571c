/*
 * Decides by extension whether a file name belongs to a group of file types. A list takes the
 * extension from the name and asks its filters in turn until one accepts it; the three shared
 * lists are built together on first request and handed out read-only.
 */
#include "system/ZFileFilter.h"

#include "system/ZFile.h"
#include "core/ZStringArray.h"

ZFileFilter::ZFileFilter(const ZString& name, const ZString& patternList) : name_(name) {
  // Leaves no patterns, which AcceptsExtension takes as accepting everything.
  if (patternList.IsEmpty()) return;
  patternList.Split(u';', patterns_, ZString());
  patterns_.Sort();
}

bool ZFileFilter::AcceptsExtension(const ZString& extension) const {
  if (patterns_.IsEmpty()) return true;
  // The search relies on the constructor's sort; the test above keeps the last index from being
  // -1.
  return patterns_.FindSorted(0, patterns_.Count() - 1, extension) >= 0;
}

ZFileFilterList::~ZFileFilterList() { Clear(false, true); }

bool ZFileFilterList::Matches(const ZString& text) const {
  // Only the last part counts: "a.tar.gz" is looked up as "gz".
  const ZString extension = ZFile::ExtractExtension(text);
  for (const ZFileFilter* filter : filters_)
    if (filter && filter->AcceptsExtension(extension)) return true;
  return false;
}

void ZFileFilterList::Add(const ZString& name, const ZString& patternList) {
  ZFileFilter* filter = new ZFileFilter(name, patternList);
  try {
    filters_.Add(filter);
  } catch (...) {
    // The array did not take the pointer, so nothing else would delete the filter.
    delete filter;
    throw;
  }
}

void ZFileFilterList::Clear(bool forgetOnly, bool freeStorage) { filters_.DeleteAll(forgetOnly, freeStorage); }

namespace {

struct FrameworkFilterLists {
  FrameworkFilterLists() {
    audio.Add(ZString("Audio files"), ZString("wav;rf64;zaf;aif;aiff;mp3;flac"));
    image.Add(ZString("Image files"), ZString("png;jpg;jpeg;tga;zimg"));
    text.Add(ZString("Text files"), ZString("txt;rtf;doc;pdf"));
  }
  ZFileFilterList audio;
  ZFileFilterList image;
  ZFileFilterList text;
};

// One object, so that the three lists come into being together and in the
// order the framework has always built them.
const FrameworkFilterLists& FilterLists() {
  // Concurrent first callers wait until one of them has built the object.
  static const FrameworkFilterLists lists;
  return lists;
}

}  // namespace

const ZFileFilterList& AudioFileFilterList() { return FilterLists().audio; }
const ZFileFilterList& ImageFileFilterList() { return FilterLists().image; }
const ZFileFilterList& TextFileFilterList() { return FilterLists().text; }
