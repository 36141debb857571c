/*
 * Moves arrays of numbers between memory and numbered entries of a settings node, in the direction
 * given by the context's saving flag. Each helper builds an element's name from prefix and index,
 * hashes it into a key, then either sets the attribute or looks the element up through the shared
 * StoredElement. Helpers with a default value skip elements equal or very close to it, so saving
 * and loading must pass the same default. The node is dereferenced before the loop and must be set
 * even for a count of 0.
 */
#include "settings/ZStoreArrays.h"

#include <cmath>
#include <limits>
#include <string>

#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "system/ZVariant.h"

namespace {

// prefix followed by the index in decimal.
ZString IndexedName(const char* prefix, int32_t index) {
  // Each char is widened to one UTF-16 unit, which is right for ASCII prefixes only; "Types" with
  // 5 gives "Types5".
  const std::string text = std::string(prefix) + std::to_string(index);
  const std::u16string wide(text.begin(), text.end());
  return ZString(std::u16string_view(wide));
}

const ZHashedName kValue("value");

// The stored value of element `name` on a reading node: the "value" of a
// child item of that name (required), else the attribute, else null.
const ZVariant* StoredElement(ZDataNode& node, const ZString& name, const ZHashedName& key) {
  // GetSubItem and GetAttribute take no name: they return what the Has call just before them
  // found, so no other lookup may come between. The result points into the node's data and is not
  // a copy.
  if (node.HasSubItem(name)) return &node.GetSubItem()->GetRequiredAttribute(kValue);
  if (node.HasAttribute(key)) return &node.GetAttribute();
  return nullptr;
}

// An optional '-', then decimal digits up to the first other character;
// a run beyond the 32-bit range saturates at the limit of its sign.
int32_t ParseStoredInteger(const char16_t* text, int32_t length) {
  int32_t i = 0;
  const bool negative = length > 0 && text[0] == u'-';
  if (negative) ++i;
  // Accumulated towards the limit of the sign, which it never passes.
  const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()} : std::numeric_limits<int32_t>::max();
  int64_t magnitude = 0;
  for (; i < length && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // With "2147483648" the last digit passes the limit and the value is cut to 2147483647;
    // further digits are cut back the same way. The negative limit is one larger, so "-2147483648"
    // is kept exactly. Being at most the limit before each step, the 64-bit magnitude cannot
    // overflow.
    magnitude = magnitude * 10 + (text[i] - u'0');
    if (magnitude > limit) magnitude = limit;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

void StoreDoubleArray(const ZStoreContext& context, double* array, int32_t count, const char* prefix, int32_t first,
                      double defaultValue) {
  ZDataNode& node = *context.node;
  for (int32_t i = 0; i < count; ++i) {
    const ZString name = IndexedName(prefix, first + i);
    const ZHashedName key(name);
    if (context.IsSaving()) {
      // With a default of 0.5, a value of 0.50000000001 is not written and loads back as exactly
      // 0.5. A NaN fails the comparison and is skipped as well.
      if (std::fabs(array[i] - defaultValue) >= 1e-10) node.SetAttribute(key, ZVariant(array[i]));
    } else {
      const ZVariant* stored = StoredElement(node, name, key);
      array[i] = stored ? stored->GetDouble() : defaultValue;
    }
  }
}

void StoreDoubleArray32(const ZStoreContext& context, double* values, const char* prefix, int32_t first) {
  constexpr int32_t kCount = 32;
  ZDataNode& node = *context.node;
  for (int32_t i = 0; i < kCount; ++i) {
    const ZString name = IndexedName(prefix, first + i);
    const ZHashedName key(name);
    if (context.IsSaving()) {
      node.SetAttribute(key, ZVariant(values[i]));
    } else {
      // A text reads with ToDouble; a double of a binary document keeps
      // every digit (its 12-digit text would not).
      const ZVariant* stored = StoredElement(node, name, key);
      values[i] = stored ? stored->GetDouble() : 0.0;
    }
  }
}

void StoreIntArray(const ZStoreContext& context, int32_t* values, int32_t count, const char* prefix, int32_t first,
                   int32_t defaultValue) {
  ZDataNode& node = *context.node;
  for (int32_t i = 0; i < count; ++i) {
    const ZString name = IndexedName(prefix, first + i);
    const ZHashedName key(name);
    if (context.IsSaving()) {
      if (values[i] != defaultValue) node.SetAttribute(key, ZVariant(values[i]));
      continue;
    }
    const ZVariant* stored = StoredElement(node, name, key);
    if (!stored) {
      values[i] = defaultValue;
      continue;
    }
    // Goes through the text for every stored type, so the digit rules of ParseStoredInteger apply
    // to numbers and texts alike.
    const std::u16string text = stored->GetString().ToU16();
    values[i] = ParseStoredInteger(text.data(), static_cast<int32_t>(text.size()));
  }
}

void StoreFlagArray(const ZStoreContext& context, bool* flags, const char* prefix, int32_t first, bool defaultValue) {
  constexpr int32_t kCount = 16;
  ZDataNode& node = *context.node;
  for (int32_t i = 0; i < kCount; ++i) {
    const ZString name = IndexedName(prefix, first + i);
    const ZHashedName key(name);
    if (context.IsSaving()) {
      if (flags[i] != defaultValue) node.SetAttribute(key, ZVariant(static_cast<int8_t>(flags[i] ? 1 : 0)));
      continue;
    }
    const ZVariant* stored = StoredElement(node, name, key);
    if (!stored) {
      flags[i] = defaultValue;
      continue;
    }
    const ZString text = stored->GetString();
    // Only the first character counts: "0.5" reads as false, while "2", "-0" and "off" read as
    // true.
    flags[i] = !text.IsEmpty() && text.At(0) != u'0';
  }
}

void StoreNumberedFloats(const ZStoreContext& context, float* values, int32_t count, const char* prefix,
                         int32_t first) {
  ZDataNode& node = *context.node;
  for (int32_t i = 0; i < count; ++i) {
    const ZString name = IndexedName(prefix, first + i);
    const ZHashedName key(name);
    if (context.IsSaving()) {
      node.SetAttribute(key, ZVariant(values[i]));
    } else {
      const ZVariant* stored = StoredElement(node, name, key);
      // Values are read as double, so one stored with more precision is rounded to float here.
      values[i] = stored ? static_cast<float>(stored->GetDouble()) : 0.0f;
    }
  }
}
