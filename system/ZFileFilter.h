// File types described by their extensions, and the framework's three
// process-wide lists of them.
//
// A filter has a display name and a sorted array of patterns; a pattern is
// a bare extension without dot ("wav"), no wildcards. A filter without
// patterns accepts every file. A filter list accepts a file name when any
// of its filters accepts the name's extension (case ignored, accents
// folded): "Song.WAV" matches the audio files, a name without extension
// matches no filter that has patterns.
//
// A list belongs to the thread that uses it; the framework's lists are
// built once and only read afterwards, from any thread.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "core/ZString.h"
#include "core/ZStringArray.h"

class ZFileFilter {
 public:
  // The name, and the extensions separated by ';' (empty fields become
  // empty patterns; an empty list gives no patterns), sorted ignoring case
  // and accents.
  ZFileFilter(const ZString& name, const ZString& patternList);
  ZFileFilter(const ZFileFilter&) = delete;
  ZFileFilter& operator=(const ZFileFilter&) = delete;

  const ZString& Name() const { return name_; }
  const ZStringArray& Patterns() const { return patterns_; }
  // Whether the extension (without dot) is one of the patterns, or there
  // are none.
  bool AcceptsExtension(const ZString& extension) const;

 private:
  ZString name_;
  ZStringArray patterns_;
};

class ZFileFilterList {
 public:
  ZFileFilterList() = default;
  // Clear(false, true).
  virtual ~ZFileFilterList();
  ZFileFilterList(const ZFileFilterList&) = delete;
  ZFileFilterList& operator=(const ZFileFilterList&) = delete;

  // Whether a filter accepts the extension of the text (a name or a path).
  virtual bool Matches(const ZString& text) const;

  // Appends a new filter made of the two texts.
  void Add(const ZString& name, const ZString& patternList);
  // The count becomes 0. forgetOnly only drops the pointers (someone else
  // owns the filters), else the filters are deleted; freeStorage releases
  // the pointer storage too.
  void Clear(bool forgetOnly, bool freeStorage);

  int32_t Count() const { return filters_.Count(); }
  const ZFileFilter& At(int32_t index) const { return *filters_[index]; }

 private:
  ZPointerArray<ZFileFilter> filters_;
};

// The framework's lists, each with one filter, made on first use (the
// framework's start-up asks for them before any other thread runs) and
// destroyed at process exit:
//   "Audio files"  wav;rf64;zaf;aif;aiff;mp3;flac
//   "Image files"  png;jpg;jpeg;tga;zimg
//   "Text files"   txt;rtf;doc;pdf
const ZFileFilterList& AudioFileFilterList();
const ZFileFilterList& ImageFileFilterList();
const ZFileFilterList& TextFileFilterList();
