// Envelope points to and from CSV files: the written form, the read
// lines, the bounds on what a file can make the import hold or take, and
// the messages.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "gui/envelope/ZEnvelopeCsv.h"
#include "gui/envelope/ZEnvelopeGraphMenu.h"
#include "system/ZBlockStream.h"
#include "tests/gui/envelope/ZEnvelopeFixture.h"
#include "tests/support/TempFolder.h"

namespace envelope_csv_test {
namespace {

using namespace envelope_test;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

class EnvelopeCsv : public EnvelopeFixture {
 protected:
  std::unique_ptr<ZEnvelopeGraphMenu> Menu() {
    list_ = All();
    return std::make_unique<ZEnvelopeGraphMenu>(*view_, graph_, ZPoint{0, 0}, list_, true);
  }
  ZString Path(const char* name) const { return zplatform::FromUtf8(files_.Path(name)); }
  // The scope's own temporary folder: it owns the HOME and TMPDIR inside.
  struct Files {
    explicit Files(const testsupport::TempFolder& temp) : root(temp.Path("csv")) {
      std::filesystem::create_directories(root);
    }
    std::string Path(const char* name) const { return root + "/" + name; }
    const std::string& Root() const { return root; }
    std::string root;
  };
  std::vector<ZEnvelopePoint*> list_;
  Files files_{scope_.Temp()};
};

TEST_F(EnvelopeCsv, ExportWritesSixDecimalsWithCrLfAndNoNegativeZero) {
  auto menu = Menu();
  menu->ExportCSV(Path("empty.csv"));
  EXPECT_EQ(ReadAll(files_.Path("empty.csv")), "");
  EXPECT_TRUE(std::ifstream(files_.Path("empty.csv")).good()) << "an empty envelope still writes its file";
  envelope_.MinX = envelope_.MinY = -1.0;
  Add(-0.5, -1e-7);
  Add(0.0, 1.0);
  menu->ExportCSV(Path("two.csv"));
  EXPECT_EQ(ReadAll(files_.Path("two.csv")), "-0.500000;0.000000\r\n0.000000;1.000000\r\n");
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(changes_.count, 0);
}

TEST_F(EnvelopeCsv, TheSeparatorsDecimalCommasAndSkippedLinesAsOneTable) {
  struct Case {
    const char* line;
    bool point;
    double x, y;
  };
  const Case cases[] = {
      {"0,25;0,75", true, 0.25, 0.75}, {"0.25,0.75", true, 0.25, 0.75}, {"1,5,2,5", true, 1.0, 5.2},
      {"0.25\t0.75", true, 0.25, 0.75}, {"0.25\t0.75;0.5", true, 0.25, 0.5}, {"x;y", true, 0.0, 0.0},
      {"abc", false, 0, 0},            {"20;-3", true, 10.0, 0.0},         {"", false, 0, 0},
  };
  envelope_.MaxX = envelope_.MaxY = 10.0;
  std::string file;
  int32_t expected = 0;
  for (const Case& c : cases) {
    file += std::string(c.line) + "\n";
    expected += c.point ? 1 : 0;
  }
  WriteAll(files_.Path("table.csv"), file);
  auto menu = Menu();
  EXPECT_EQ(menu->ImportCSV(Path("table.csv"), true), expected);
  // One notice, no error.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].text, std::to_string(expected) + " points have been imported.");
  EXPECT_EQ(Messages()[0].caption, "Information");
  // Sorted by X: compare as a sorted table of the expected points.
  std::vector<std::pair<double, double>> want;
  for (const Case& c : cases)
    if (c.point) want.emplace_back(std::clamp(c.x, 0.0, 10.0), std::clamp(c.y, 0.0, 10.0));
  std::stable_sort(want.begin(), want.end(), [](auto& a, auto& b) { return a.first < b.first; });
  ASSERT_EQ(envelope_.Count(), static_cast<int32_t>(want.size()));
  for (int32_t i = 0; i < envelope_.Count(); ++i) {
    EXPECT_NEAR(envelope_.Point(i).x, want[static_cast<size_t>(i)].first, 1e-9) << i;
    EXPECT_EQ(envelope_.Point(i).Flags, ZEnvelopePoint::kDefaultFlags);
    EXPECT_EQ(envelope_.Point(i).Type, 1);
  }
  // The parser alone on the cases the table holds.
  for (const Case& c : cases) {
    double x = -1, y = -1;
    EXPECT_EQ(ParseEnvelopeCsvLine(ZString(c.line), x, y), c.point) << c.line;
    if (c.point && c.x < 10 && c.y >= 0) {
      EXPECT_DOUBLE_EQ(x, c.x) << c.line;
      EXPECT_DOUBLE_EQ(y, c.y) << c.line;
    }
  }
}

TEST_F(EnvelopeCsv, TwoImportsWithoutReplaceDoubleThePointsAndAnEmptyFileReportsNone) {
  WriteAll(files_.Path("three.csv"), "0.5;0.5\r\n0.1;0.2\r\n0.9;0.8");
  auto menu = Menu();
  EXPECT_EQ(menu->ImportCSV(Path("three.csv"), false), 3);
  EXPECT_EQ(menu->ImportCSV(Path("three.csv"), false), 3);
  EXPECT_EQ(Points(), "(0.1,0.2)(0.1,0.2)(0.5,0.5)(0.5,0.5)(0.9,0.8)(0.9,0.8)");
  WriteAll(files_.Path("empty.csv"), "");
  EXPECT_EQ(menu->ImportCSV(Path("empty.csv"), true), 0);
  EXPECT_EQ(envelope_.Count(), 0);
  // A notice for each import, the empty file's too; no error.
  ASSERT_EQ(Messages().size(), 3u);
  EXPECT_EQ(Messages()[2].text, "0 points have been imported.");
  for (const Message& m : Messages()) EXPECT_EQ(m.caption, "Information") << m.text;
  // The import steps the counter and fires no event of its own.
  EXPECT_EQ(changes_.count, 0);
}

TEST_F(EnvelopeCsv, AMissingFileShowsTheStreamsErrorAndChangesNothing) {
  Add(0.2, 0.3);
  Add(0.6, 0.7);
  const int32_t counter = envelope_.ChangeCounter;
  auto menu = Menu();
  EXPECT_EQ(menu->ImportCSV(Path("missing.csv"), true), -1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_FALSE(Messages()[0].text.empty());
  EXPECT_EQ(Messages()[0].caption, "Error");
  EXPECT_EQ(Points(), "(0.2,0.3)(0.6,0.7)") << "replace on, yet nothing deleted";
  EXPECT_EQ(envelope_.ChangeCounter, counter);
  // A folder is no regular file: refused the same way.
  EXPECT_EQ(menu->ImportCSV(zplatform::FromUtf8(files_.Root()), true), -1);
  EXPECT_EQ(envelope_.Count(), 2);
  menu->ExportCSV(Path("no/such/folder.csv"));
  EXPECT_EQ(Messages().size(), 3u);
  EXPECT_EQ(Messages().back().caption, "Error");
}

TEST_F(EnvelopeCsv, AHugeSparseFileAndAnEndlessLineStayWithinTheCaps) {
  // 2 GB of zero bytes: every NUL ends an empty line, nothing is kept. The
  // file lives in memory (a memory file's holes are read from the zero
  // page, where a disk file system fills and drops 2 GB of cache pages:
  // several seconds of the kernel's time), opened by its descriptor's path.
  struct MemoryFile {
    ~MemoryFile() { ::close(fd); }
    const int fd = ::memfd_create("sparse.csv", MFD_CLOEXEC);
  } file;
  ASSERT_GE(file.fd, 0);
  ASSERT_EQ(::ftruncate(file.fd, int64_t{2} << 30), 0);
  const std::string sparse = "/proc/self/fd/" + std::to_string(file.fd);
  // 10 MB without a line feed, then one good line; and a file of more
  // points than the graph takes.
  std::string endless(10u << 20, '7');
  endless += ";1\n0.5;0.5\n";
  WriteAll(files_.Path("endless.csv"), endless);
  std::string many;
  for (int i = 0; i < 100; ++i) many += "0.5;0.5\n";
  WriteAll(files_.Path("many.csv"), many);
  graph_.MaximumPoints = 40;
  Add(0.1, 0.1);
  Add(0.2, 0.2);
  auto menu = Menu();
  EXPECT_EQ(menu->ImportCSV(zplatform::FromUtf8(sparse), false), 0);
  EXPECT_EQ(menu->ImportCSV(Path("endless.csv"), false), 1) << "the long line skipped whole";
  EXPECT_EQ(envelope_.Count(), 3);
  EXPECT_EQ(menu->ImportCSV(Path("many.csv"), false), 37) << "up to the graph's maximum with the kept points";
  EXPECT_EQ(envelope_.Count(), 40);
  EXPECT_EQ(menu->ImportCSV(Path("many.csv"), true), 40);
  EXPECT_EQ(envelope_.Count(), 40);
}

TEST(EnvelopeCsvLines, AStreamWithoutALastLineEndAndWithCarriageReturns) {
  const std::string text = "1;2\r\n\r\n3;4";
  ZBlockStream stream;
  stream.Attach(text.data(), static_cast<int64_t>(text.size()));
  std::vector<ZPointF> points;
  ReadEnvelopeCsv(stream, 100, points);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].x, 3.0);
  EXPECT_EQ(points[1].y, 4.0);
  EXPECT_EQ(U(FormatEnvelopeCsvLine(0.275, 0.2)), "0.275000;0.200000");
  EXPECT_EQ(U(FormatEnvelopeCsvLine(-0.0000004, 2.5)), "0.000000;2.500000");
}

}  // namespace
}  // namespace envelope_csv_test
