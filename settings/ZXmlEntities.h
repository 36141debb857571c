// The character entities of the XML text form and the mark-up.
//
// Six named entities, one process-wide constant table shared by every
// ZXmlEntityTable: "amp" (&), "lt" (<), "gt" (>), "apos" ('), "quot" (")
// and "#10" (line feed), in that order.
//
//   Unescape      decodes "&name;" for the six names (ASCII case and accents
//                 ignored) and the numeric references "&#N;" and "&#xH;";
//                 a reference is decoded only when its ';' follows, and a
//                 decoded character is never decoded again
//   Escape        replaces each of the six characters by "&name;"; every
//                 other character (tab and CR included) is copied
//   BuildLookup   the per-character lookup that makes Escape one table
//                 look-up a character; both paths give the same result
//   EscapeXmlText Escape with one process-wide table (no lookup)
//
// A table is used by one thread at a time; the shared entries and the
// process-wide table are built once with thread-safe initialisation and only
// read afterwards. Everything allocates: not for the audio thread.
#pragma once

#include <cstdint>
#include <memory>

#include "core/ZString.h"

struct ZXmlEntity {
  char16_t character;
  const char* name;
};

class ZXmlEntityTable {
 public:
  static constexpr int32_t kEntityCount = 6;

  // The shared entries, no lookup.
  ZXmlEntityTable();
  ~ZXmlEntityTable();
  ZXmlEntityTable(const ZXmlEntityTable&) = delete;
  ZXmlEntityTable& operator=(const ZXmlEntityTable&) = delete;

  // The process-wide entries, in table order.
  static const ZXmlEntity* Entries();

  int32_t Count() const { return count_; }
  bool HasLookup() const { return lookup_ != nullptr; }

  // Builds (or rebuilds) the per-character lookup.
  void BuildLookup();
  // Forgets the lookup; Escape then replaces entry by entry.
  void FreeLookup();

  ZString Unescape(const ZString& text) const;
  // Through the lookup when there is one, else entry by entry.
  ZString Escape(const ZString& text) const;
  // The lookup path; builds nothing, needs BuildLookup first.
  ZString EscapeWithLookup(const ZString& text) const;
  // The entry-by-entry path, ampersand first so that the ampersands of
  // later entries are not escaped again.
  ZString EscapeWithoutLookup(const ZString& text) const;

 private:
  struct Lookup {
    uint8_t flags[256];
    ZString texts[256];
  };

  const ZXmlEntity* entries_;
  int32_t count_;
  std::unique_ptr<Lookup> lookup_;
};

// The text escaped with the process-wide table.
ZString EscapeXmlText(const ZString& text);
