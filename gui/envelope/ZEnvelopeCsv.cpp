/*
 * Moves envelope points to and from CSV files for the graph's menu. Each handler shows a file
 * dialog and passes the path to ExportCSV or ImportCSV. Export writes straight from the envelope
 * while holding its lock. Import first collects the points in a vector with no lock held, then
 * hands them to ImportEnvelopeCsv under a second, exclusive hold. The stream functions take no
 * lock themselves, so their callers must hold it wherever an envelope is passed.
 */
#include "gui/envelope/ZEnvelopeCsv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "core/ZLock.h"
#include "dsp/envelope/ZEnvelope.h"
#include "gui/ZMessageBox.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/envelope/ZEnvelopeGraphMenu.h"
#include "gui/graphedit/ZEnvelopeGraph.h"
#include "gui/widgets/ZFileDialog.h"
#include "system/ZFile.h"
#include "system/ZFileStream.h"
#include "system/ZFileFilter.h"

namespace {

constexpr int64_t kReadBlock = 65536;
// The file is streamed a block at a time, and its lines and points are
// capped as they are read (a long line skipped, the envelope's most points
// taken): no size is too large to pass through.
constexpr int64_t kMaxEnvelopeCsvBytes = std::numeric_limits<int64_t>::max();
constexpr int64_t kZeroRun = 4096;

double Written(double v) { return std::fabs(v) < 1e-6 ? 0.0 : v; }

double ReadNumber(const ZString& text) {
  ZString number = text;
  // A comma in a number is its decimal point.
  number.ReplaceChar(u',', u'.');
  return number.ToDouble();
}

}  // namespace

ZString FormatEnvelopeCsvLine(double x, double y) {
  ZFormatter line(ZString("{0.6};{1.6}"));
  line.AddDouble(Written(x));
  line.AddDouble(Written(y));
  return line.Result();
}

// Only x and y are written, so a curve exported and imported again comes back with curvature 0.
void WriteEnvelopeCsv(ZStream& stream, const ZEnvelope& envelope) {
  for (int32_t i = 0; i < envelope.Count(); ++i)
    stream.WriteLine(FormatEnvelopeCsvLine(envelope.Point(i).x, envelope.Point(i).y));
}

// Returns false with x and y untouched when the line has no separator.
bool ParseEnvelopeCsvLine(const ZString& line, double& x, double& y) {
  if (line.IsEmpty()) return false;
  int32_t at = -1;
  // The order of the separators decides, not their position in the line: "0,5;1" is split at the
  // semicolon into 0.5 and 1, while "0,5" has only the comma and gives 0 and 5.
  for (const char16_t separator : {u';', u',', u'\t'}) {
    for (int32_t i = 0; i < line.Length() && at < 0; ++i)
      if (line.At(i) == separator) at = i;
    if (at >= 0) break;
  }
  if (at < 0) return false;
  x = ReadNumber(line.Mid(0, at));
  y = ReadNumber(line.Mid(at + 1, ZString::kWhole));
  return true;
}

// Appends to points, and the limit counts entries already in the vector. The line and tooLong live
// outside the block loop, so a line may span blocks.
void ReadEnvelopeCsv(ZStream& stream, int64_t limit, std::vector<ZPointF>& points) {
  std::string block(static_cast<size_t>(kReadBlock), '\0');
  std::string line;
  bool tooLong = false;
  const auto endLine = [&] {
    if (!tooLong && !line.empty()) {
      // Bytes are characters one to one.
      std::u16string wide(line.size(), u'\0');
      // Through unsigned char first, so that a byte such as 0xE9 becomes 0x00E9 and is not
      // sign-extended to 0xFFE9.
      for (size_t k = 0; k < line.size(); ++k) wide[k] = static_cast<char16_t>(static_cast<unsigned char>(line[k]));
      const ZString text{std::u16string_view(wide)};
      double x = 0.0, y = 0.0;
      if (ParseEnvelopeCsvLine(text, x, y)) points.push_back(ZPointF{x, y});
    }
    line.clear();
    tooLong = false;
  };
  const auto full = [&] { return static_cast<int64_t>(points.size()) >= limit; };
  while (!full()) {
    const int64_t got = stream.Read(block.data(), kReadBlock);
    if (got <= 0) break;
    const char* p = block.data();
    int64_t at = 0;
    while (at < got && !full()) {
      // Between lines, a run of zero bytes (a sparse or padded file) ends
      // only empty lines: skipped a page at a time (one library compare
      // each), then eight at a time.
      if (line.empty() && !tooLong) {
        // Reached only with no text pending; a zero byte after text must get to endLine below,
        // because there it ends a real line.
        static constexpr char kZeroPage[kZeroRun] = {};
        while (at + kZeroRun <= got && std::memcmp(p + at, kZeroPage, kZeroRun) == 0) at += kZeroRun;
        // memcpy reads the eight bytes without needing an aligned address. Up to seven zeros left
        // over go through the ordinary path as empty lines.
        uint64_t word = 0;
        while (at + 8 <= got && (std::memcpy(&word, p + at, 8), word == 0)) at += 8;
      }
      // A run of the text of one line up to its end or the block's.
      int64_t end = at;
      while (end < got && p[end] != '\n' && p[end] != '\0') ++end;
      for (int64_t k = at; k < end && !tooLong; ++k) {
        // Dropped before the length test, so carriage returns do not count towards the limit.
        if (p[k] == '\r') continue;
        // A line of exactly 4096 characters is kept. One more discards what was collected, and the
        // flag skips the rest, across blocks if need be, until endLine clears it.
        if (static_cast<int32_t>(line.size()) >= kMaxCsvLineLength) {
          tooLong = true;
          line.clear();
        } else {
          line.push_back(p[k]);
        }
      }
      // No terminator in this block: the partial line stays in the buffer and the next read
      // continues it.
      if (end == got) break;
      endLine();
      at = end + 1;
    }
  }
  // The last line may lack a terminator.
  if ((!line.empty() || tooLong) && static_cast<int64_t>(points.size()) < limit) endLine();
}

// Returns the number of points given, since clamping moves points and drops none. Keeping within
// the envelope's maximum is the caller's part, done through the reading limit.
int32_t ImportEnvelopeCsv(ZEnvelope& e, const std::vector<ZPointF>& points, bool replace) {
  if (replace) {
    e.DeletePoints();
    e.StepChangeCounter();
  }
  int32_t imported = 0;
  for (const ZPointF& p : points) {
    // With a range of 0 to 1, 1.7 becomes 1 and -0.2 becomes 0. The argument order matters for a
    // NaN: std::min keeps its first argument, so the result is MaxX.
    const double x = std::max(e.MinX, std::min(e.MaxX, p.x));
    const double y = std::max(e.MinY, std::min(e.MaxY, p.y));
    e.AddPoint(ZEnvelopePoint(x, y, 0.0));
    ++imported;
  }
  // One sort after all the additions, and before Changed, so that the change is announced with the
  // points in order.
  e.SortPoints();
  e.Changed();
  e.StepChangeCounter();
  return imported;
}

// --- the menu's handlers

void ZEnvelopeGraphMenu::OnExportCSV(ZControlNotice* notice) {
  (void)notice;
  ZFileFilterList filters;
  filters.Add(ZString("CSV files"), ZString("csv"));
  ZFileDialog dialog(this, ZString("ImportCSV"), true, ZString("Export a CSV file"), &filters, ZString());
  if (dialog.ShowModal() != 1) return;
  ExportCSV(dialog.GetPath());
}

void ZEnvelopeGraphMenu::ExportCSV(const ZString& path) {
  ZEnvelope* e = graph_->Envelope();
  if (e == nullptr) return;
  try {
    ZFileStream file(path, ZFileStream::kWrite | ZFileStream::kCreate);
    // Taken after the file is open, so a failed open never holds up the envelope. Being declared
    // later, it is also released before the file is closed.
    ZLockGuard hold(e->Lock, true, 0);
    WriteEnvelopeCsv(file, *e);
  } catch (const ZException& error) {
    ZMessageBox::ShowError(this, error.Message(), ZString());
  } catch (...) {
    ZReportSystemException("ZEnvelopeGraphMenu::OnExportCSV");
  }
}

void ZEnvelopeGraphMenu::OnImportCSV(ZControlNotice* notice) {
  (void)notice;
  ZFileFilterList filters;
  filters.Add(ZString("CSV files"), ZString("csv;txt"));
  ZFileDialog dialog(this, ZString("ImportCSV"), false, ZString("Import a CSV file"), &filters, ZString());
  // The check box is bound to this variable, so 1 makes it start ticked.
  int8_t replace = 1;
  auto* option = new ZCheckBox(&dialog, ZString("Replace"),
                               ZControlContentRef::FromString(ZString("Replace existing points"), 24),
                               ZCheckBoxValue::Bound(&replace));
  option->HelpText = ZString(
      "<name>Replace existing points</name> option makes the import replace the existing points. If you switch "
      "this off, the new points will be added to the current set of points.");
  auto* custom = new ZSideLayout(dialog, ZSideLayout::kTop);
  custom->AddControl(*option);
  dialog.MoveLayoutToFront(custom);
  if (dialog.ShowModal() != 1) return;
  ImportCSV(dialog.GetPath(), replace != 0);
}

ZString ZEnvelopeGraphMenu::ImportedMessage(int32_t count) {
  ZFormatter message(ZString("{0} points have been imported."));
  message.AddInteger(count);
  return message.Result();
}

// Returns the number of imported points, 0 for a file that gave none, or -1 without an envelope or
// after a failure.
int32_t ZEnvelopeGraphMenu::ImportCSV(const ZString& path, bool replace) {
  ZEnvelope* e = graph_->Envelope();
  if (e == nullptr) return -1;
  try {
    // Read whole before the lock: the envelope's users never wait for the
    // file, and a failed read changes nothing.
    int64_t limit = graph_->MaximumPoints;
    // When adding, only the remaining room may be filled: a maximum of 100 with 30 points present
    // leaves 70. Replacing frees all of it.
    if (!replace) {
      ZLockGuard hold(e->Lock, true, 0);
      limit -= e->Count();
    }
    std::vector<ZPointF> points;
    {
      ZFileStream file;
      file.OpenRegularFile(path, kMaxEnvelopeCsvBytes);
      // An envelope already above the maximum makes the limit negative; raised to 0, it ends the
      // reading before the first block.
      ReadEnvelopeCsv(file, std::max<int64_t>(limit, 0), points);
    }
    int32_t imported = 0;
    {
      ZLockGuard hold(e->Lock, true, 1);
      imported = ImportEnvelopeCsv(*e, points, replace);
    }
    // Shown after the hold has ended, so the envelope is not locked while the message is open.
    ZMessageBox::ShowInformation(this, ImportedMessage(imported), ZString());
    return imported;
  } catch (const ZException& error) {
    ZMessageBox::ShowError(this, error.Message(), ZString());
  } catch (...) {
    ZReportSystemException("ZEnvelopeGraphMenu::OnImportCSV");
  }
  return -1;
}
