/*
 * Checks how LoadFile picks a reader for a path and what it reports when loading fails. Wav, Flac,
 * Aifc and Zaf build small valid files in memory, WriteBytes stores them in a temporary folder,
 * and the fixture's Load returns the error message, or an empty string on success. A known
 * extension selects one reader, whose own message comes through, while a name without an extension
 * has the readers tried in turn. The last test requires that anything other than a regular file is
 * refused without blocking.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "audiofile/ZSampleBuffer.h"
#include "core/ZException.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZFlacStreams.h"
#include "tests/support/ZWaveFiles.h"

namespace ZSampleBufferLoadTest {

using testsupport::WaveBytes;

std::string Narrow(const ZString& text) {
  const std::u16string u = text.ToU16();
  return std::string(u.begin(), u.end());
}

std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const ZException& e) {
    return Narrow(e.Message());
  }
  return "";
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  // The stream closes when the function returns, so the file is complete before LoadFile opens it.
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Wav(int32_t frames) {
  std::vector<uint8_t> data;
  for (int32_t i = 0; i < 2 * frames; ++i) {
    data.push_back(static_cast<uint8_t>(i * 7));
    data.push_back(static_cast<uint8_t>(i >> 3));
  }
  // The rate of 32000 and the two channels differ from what the other builders use, so a result
  // from the wrong reader would stand out.
  return WaveBytes().Header().Format(1, 2, 32000, 16).Data(data).Close().bytes;
}

std::vector<uint8_t> Flac(uint64_t frames) {
  testsupport::FlacStreamFormat f;
  f.channels = 1;
  f.bits = 16;
  f.rate = 44100;
  f.frames = frames;
  return testsupport::EncodeFlac(f, [](uint32_t, uint64_t i) { return static_cast<int32_t>(i % 200) * 50; });
}

std::vector<uint8_t> Aifc(int32_t frames) {
  std::vector<uint8_t> a = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'A', 'I', 'F', 'C', 'C', 'O', 'M', 'M', 0, 0, 0, 24,
                            0, 1, 0, 0, 0, 0, 0, 16, 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0, 'N', 'O', 'N', 'E', 0, 0};
  // The chunk size counts 8 bytes of offset and block size ahead of the samples: 64 frames of 2
  // bytes give 136. It is stored highest byte first, as AIFF requires.
  const auto bytes = static_cast<uint32_t>(2 * frames + 8);
  const uint8_t ssnd[] = {'S', 'S', 'N', 'D', static_cast<uint8_t>(bytes >> 24), static_cast<uint8_t>(bytes >> 16),
                          static_cast<uint8_t>(bytes >> 8), static_cast<uint8_t>(bytes), 0, 0, 0, 0, 0, 0, 0, 0};
  a.insert(a.end(), ssnd, ssnd + sizeof ssnd);
  a.insert(a.end(), static_cast<size_t>(2 * frames), 0x11);
  return a;
}

std::vector<uint8_t> Zaf(int32_t frames) {
  // Bytes left unset stay zero. The tag goes to offset 0, the rate, channel count and frame count
  // to 36 through 47, and a float to 48; samples follow from offset 60, four bytes a frame.
  std::vector<uint8_t> z(60, 0);
  const int32_t header[] = {22050, 1, frames};
  std::memcpy(z.data(), "ZAF1", 4);
  std::memcpy(z.data() + 36, header, sizeof header);
  const float scale = 1.0f;
  std::memcpy(z.data() + 48, &scale, 4);
  z.insert(z.end(), static_cast<size_t>(4 * frames), 0x22);
  return z;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own folder and file
// names cannot collide.
class LoadFiles : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return folder_.Path(name); }
  std::string Load(ZSampleBuffer& b, const std::string& path) {
    return Message([&] { b.LoadFile(ZString(path.c_str())); });
  }
  testsupport::TempFolder folder_;
};

TEST_F(LoadFiles, TheExtensionOfTheLastComponentChoosesTheReader) {
  // The dot in the folder name is deliberate: in "a.b/nodot" the search for an extension must not
  // reach back past the last slash.
  ASSERT_EQ(mkdir(Path("a.b").c_str(), 0700), 0);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t channels;
    int32_t length;
    double rate;
  };
  // The names without an extension hold valid data of several formats, so the trial must get past
  // readers that refuse. The lengths mostly differ, which ties a result to its own file.
  const Case cases[] = {
      {"upper.WAV", Wav(100), 2, 100, 32000.0},   {"a.b/x.wav", Wav(50), 2, 50, 32000.0},
      {"a.b/nodot", Wav(30), 2, 30, 32000.0},     {"twin.rf64", Wav(20), 2, 20, 32000.0},
      {"song.flac", Flac(5000), 1, 5000, 44100.0}, {"a.b/flac-without-dot", Flac(700), 1, 700, 44100.0},
      {"Song.FLAC", Flac(10), 1, 10, 44100.0},     {"take.aifc", Aifc(64), 1, 64, 44100.0},
      {"take.AIFF", Aifc(6), 1, 6, 44100.0},      {"aifc-without-dot", Aifc(9), 1, 9, 44100.0},
      {"x.zaf", Zaf(12), 1, 12, 22050.0},         {"zaf-without-dot", Zaf(3), 1, 3, 22050.0},
  };
  for (const Case& k : cases) {
    WriteBytes(Path(k.name), k.bytes);
    ZSampleBuffer b;
    ASSERT_EQ(Load(b, Path(k.name)), "") << k.name;
    EXPECT_EQ(b.ChannelCount(), k.channels) << k.name;
    EXPECT_EQ(b.Length(), k.length) << k.name;
    EXPECT_EQ(b.SampleRate(), k.rate) << k.name;
  }
}

TEST_F(LoadFiles, AChosenReaderRaisesItsOwnMessageAndTheChainItsOwn) {
  const std::vector<uint8_t> noise = {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3};
  // One WAV sample byte of 16-bit stereo: a reader that succeeds with no
  // whole frame.
  const std::vector<uint8_t> frameless = WaveBytes().Header().Format(1, 2, 44100, 16).Data({9}).Close().bytes;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::string message;  // "{path}" stands for the path
  };
  // The same frameless bytes end in two ways: tried without an extension they count as an empty
  // audio file, while the WAV reader chosen by name accepts them without an error.
  const Case cases[] = {
      {"x.ogg", noise, "Unknown audio format {path}."},
      {"empty.ogg", {}, "Unknown audio format {path}."},
      {"noise.wav", noise, "Invalid file contents. The stream is not a RIFF standard file."},
      {"noise.flac", noise, "Could not load FLAC file."},
      {"noise.aif", noise, "Invalid file contents. The stream is not an AIFF standard file."},
      {"noise.zaf", noise, "Invalid file contents. No ZAF header found."},
      {"frameless", frameless, "Empty audio file."},
      {"frameless.wav", frameless, ""},
  };
  for (const Case& k : cases) {
    WriteBytes(Path(k.name), k.bytes);
    std::string want = k.message;
    // The folder is known only at run time, so the path is filled in here; 6 is the length of the
    // placeholder.
    if (const size_t at = want.find("{path}"); at != std::string::npos) want.replace(at, 6, Path(k.name));
    ZSampleBuffer b;
    EXPECT_EQ(Load(b, Path(k.name)), want) << k.name;
  }
}

TEST_F(LoadFiles, OnlyRegularFilesAreOpenedAndNothingElseIsWaitedFor) {
  // A FIFO without a writer would block a plain open; /dev/zero would feed
  // the readers without end. Each is refused at once as not a file.
  ASSERT_EQ(mkfifo(Path("x.wav").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(Path("y.wav").c_str(), 0700), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("z.wav").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", Path("z").c_str()), 0);
  // The names carry a known extension, so one reader is chosen and its refusal to open the file is
  // reported in full.
  for (const char* name : {"x.wav", "y.wav", "z.wav"}) {
    ZSampleBuffer b;
    EXPECT_EQ(Load(b, Path(name)),
              "File \"" + Path(name) + "\" could not be opened. Make sure that it exists.\nError: \"Not a regular file\".")
        << name;
    EXPECT_TRUE(b.IsEmpty()) << name;
  }
  // Without an extension every reader is refused the same way.
  ZSampleBuffer device;
  // Here the individual refusals are not reported; the caller gets the general message that no
  // reader accepted the file.
  EXPECT_EQ(Load(device, Path("z")), "Unknown audio format " + Path("z") + ".");
  // A link to a regular file is a regular file.
  WriteBytes(Path("real.wav"), Wav(8));
  // Together with z.wav above this shows that the target of a link decides, not the link itself.
  ASSERT_EQ(symlink(Path("real.wav").c_str(), Path("link.wav").c_str()), 0);
  ZSampleBuffer b;
  EXPECT_EQ(Load(b, Path("link.wav")), "");
  EXPECT_EQ(b.Length(), 8);
}

}  // namespace ZSampleBufferLoadTest
