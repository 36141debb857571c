/*
 * Saves and loads one parameter's modulation through the same methods, with the context's IsSaving
 * choosing the direction. Store handles the fields of the whole modulation, StoreRow one row on
 * its own sub-item, and StoreEntryCurve one entry's curve below that. A count is handled before
 * the items it counts, because a load takes its loop length from it. Loading also resets the rows
 * and entries past the counts, so nothing of the earlier state stays behind.
 */
#include "modulation/ZModulationState.h"

#include "core/ZFormatter.h"
#include "core/ZKeywordTable.h"
#include "modulation/ZModulationSourceList.h"
#include "params/ZStoreParameter.h"
#include "settings/ZSettingsNode.h"
#include "settings/ZStoreContext.h"
#include "settings/ZStoreValues.h"

namespace {

const ZHashedName kModulationEnabledKey("Enabled");
const ZHashedName kModulationCircularKey("Circular");
const ZHashedName kModulationCountKey("Count");
const ZHashedName kModulationUpAndDownKey("UpAndDown");
const ZHashedName kModulationOutputEnabledKey("TransformationEnabled");

// A word's position is its mode number: saving looks the word up by entry.Mode and loading takes
// the position Find returns. The order must therefore match the mode constants of
// ZModulationEntry.
const ZKeywordTable& ModulationOperationNames() {
  static const char* const kWords[] = {"Mul", "Add", "Sub", "Max", "Min"};
  static const ZKeywordTable table(kWords);
  return table;
}

ZString NumberedModulationItem(const char* stem, int32_t n) {
  ZString s(stem);
  s.Append(FormatInteger(n, 10, 0, u' '));
  return s;
}

// A stored count indexes the four rows of four entries: a damaged document
// must not take it past them.
int32_t ClampModulationCount(int32_t n) { return n < 0 ? 0 : (n > ZModulationMatrix::kRows ? ZModulationMatrix::kRows : n); }

// A parameter without an identifier is keyed by its name, so a new name would also change its key
// in stored documents.
ZHashedName ModulationStoreKey(const ZParameter& p) { return ZHashedName(ZString(p.Id().IsEmpty() ? p.Name() : p.Id())); }

}  // namespace

ZModulationState::ZModulationState(const ZParameterBase* modulated, const ZModulationSourceList& sources)
    : Matrix(std::make_unique<ZModulationMatrix>(modulated, &Circular)), sources_(sources) {
  // The evaluation tries this same lock before it compiles or reads the output curve.
  Output.Lock = &Lock;
  // Row values can be negative: an up-and-down row turns a source at 0.25 into 2 * 0.25 - 1 =
  // -0.5. The curve must be able to return such values.
  Output.MinY = -1.0;
  Output.MaxY = 1.0;
  Output.ResetToLine(0.0, 1.0);
}

ZModulationState::~ZModulationState() { Matrix.reset(); }

void ZModulationState::SetAnalogDriftDefault(double x) {
  ZNumericValue& v = Matrix->AnalogDrift.Value();
  // In a range of 0 to 1, an x of 1.5 stores 1 as the value while the default becomes 1.5.
  double clamped = x > v.Max() ? v.Max() : x;
  if (clamped < v.Min()) clamped = v.Min();
  if (clamped != v.Value()) v.StoreRaw(clamped);
  v.SetChanged();
  Matrix->AnalogDrift.CommitValue();
  v.SetDefault(x);
}

void ZModulationState::Store(const ZStoreContext& context) {
  const bool saving = context.IsSaving();
  StoreBool(context, kModulationEnabledKey, Enabled, true);
  StoreBool(context, kModulationCircularKey, Circular, false);
  ZModulationDepthParameter& depth = Matrix->Depth;
  StoreParameter(context, ModulationStoreKey(depth), depth, depth.Part().Default());
  ZPercentParameter& drift = Matrix->AnalogDrift;
  // A drift equal to its default is left out of the document and loads as the default then in
  // force, so SetAnalogDriftDefault must have set the same default before both the save and the
  // load.
  StoreParameter(context, ModulationStoreKey(drift), drift, drift.Value().Default());
  StoreInt(context, kModulationCountKey, RowCount, 0);
  // A loaded 7 becomes 4 and -2 becomes 0; a save leaves the field alone and bounds just the local
  // row count.
  if (!saving) RowCount = ClampModulationCount(RowCount);

  const int32_t rows = ClampModulationCount(RowCount);
  for (int32_t row = 0; row < rows; ++row) StoreRow(context, row);

  StoreBool(context, kModulationOutputEnabledKey, OutputShapeEnabled, false);
  // A curve that is switched off is not written, so its points do not survive a save and a load.
  if (OutputShapeEnabled) {
    Output.Store(context.Nested(context.node->ProvideSubItem(ZString("Transformation"))), true);
    if (Output.Count() == 0) Output.ResetToLine(0.0, 1.0);
  } else if (!saving) {
    Output.ResetToLine(0.0, 1.0);
  }

  // The resets below change the live state and belong to loading alone.
  if (saving) return;
  for (int32_t row = rows; row < kRows; ++row) {
    EntryCounts[static_cast<size_t>(row)] = 0;
    for (int32_t i = 0; i < kEntriesPerRow; ++i) Entry(row, i).Reset();
  }
}

void ZModulationState::StoreRow(const ZStoreContext& context, int32_t row) {
  const bool saving = context.IsSaving();
  const ZStoreContext rowContext = context.Nested(context.node->ProvideSubItem(NumberedModulationItem("R", row)));
  ZDataNode& node = *rowContext.node;
  // A reference into EntryCounts, so the load and the clamp below write the member itself.
  int32_t& count = EntryCounts[static_cast<size_t>(row)];
  StoreInt(rowContext, kModulationCountKey, count, 0);
  if (!saving) count = ClampModulationCount(count);
  StoreBool(rowContext, kModulationUpAndDownKey, Matrix->UpAndDown[static_cast<size_t>(row)], false);

  const int32_t entries = ClampModulationCount(count);
  for (int32_t i = 0; i < entries; ++i) {
    ZModulationEntry& entry = Entry(row, i);
    const ZString digits = FormatInteger(i, 10, 0, u' ');
    ZString src("src");
    src.Append(digits);
    const ZHashedName srcKey(src);
    if (saving) {
      // The name is stored rather than the index, so a stored modulation still finds its source
      // after the list is reordered. Of two sources sharing a name, the second loads as the first.
      node.SetAttribute(srcKey, ZVariant(sources_.Name(entry.SourceIndex)));
    } else {
      const int32_t found = sources_.FindIndex(node.GetAttributeText(srcKey, ZString()));
      entry.SourceIndex = found >= 0 ? found : 0;
    }

    StoreEntryCurve(rowContext, row, i, digits);

    ZString x("x");
    x.Append(digits);
    StoreParameter(rowContext, ZHashedName(x), entry.Amount, entry.Amount.Value().Default());

    ZString op("op");
    op.Append(digits);
    const ZHashedName opKey(op);
    if (saving) {
      // Mode 3 is written as "Max" and loads as position 3 again. A mode outside the table writes
      // nothing and so loads as kMul.
      if (entry.Mode > 0 && entry.Mode < ModulationOperationNames().Count())
        node.SetAttribute(opKey, ZVariant(ZString(ModulationOperationNames().Word(entry.Mode))));
    } else {
      const ZString text = node.GetAttributeText(opKey, ZString());
      const int32_t mode = text.IsEmpty() ? -1 : ModulationOperationNames().Find(text);
      entry.Mode = mode >= 0 ? mode : ZModulationEntry::kMul;
    }

    ZString invert("invert");
    invert.Append(digits);
    StoreBool(rowContext, ZHashedName(invert), entry.Invert, false);
  }
  // With a count of 2, entries 2 and 3 are reset here; Store does the same for whole rows past
  // RowCount.
  if (!saving)
    for (int32_t i = entries; i < kEntriesPerRow; ++i) Entry(row, i).Reset();
}

void ZModulationState::StoreEntryCurve(const ZStoreContext& rowContext, int32_t row, int32_t entryIndex,
                                       const ZString& digits) {
  ZModulationEntry& entry = Entry(row, entryIndex);
  ZDataNode& node = *rowContext.node;
  ZString name("Transformation");
  name.Append(digits);
  const bool saving = rowContext.IsSaving();
  // Held around the curve so that the evaluation never sees it replaced;
  // released when a nested store raises.
  const ZLockRefGuard guard(entry.Lock, true, saving ? 0 : 1);
  if (saving) {
    // No curve writes no item, and a load takes the missing item as the order to delete the curve.
    if (!entry.Transformation) return;
    const ZStoreContext curve = rowContext.Nested(node.ProvideSubItem(name));
    StoreBool(curve, kModulationEnabledKey, entry.ShapeEnabled, false);
    entry.Transformation->Store(curve, true);
    return;
  }
  if (!node.HasSubItem(name)) {
    entry.ShapeEnabled = false;
    entry.Compiled.reset();
    entry.Transformation.reset();
    return;
  }
  // GetSubItem takes no name and relies on the HasSubItem call above having found the item, so
  // keep the two together.
  const ZStoreContext curve = rowContext.Nested(node.GetSubItem());
  StoreBool(curve, kModulationEnabledKey, entry.ShapeEnabled, false);
  // A fresh or reset entry may have no curve yet, and the next line dereferences it.
  entry.ProvideTransformation();
  entry.Transformation->Store(curve, true);
}
