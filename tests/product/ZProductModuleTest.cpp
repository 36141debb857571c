// The built Solmerion module loaded as hosts load it: instances through
// the VST3 factory and the VST2 entry, the product's module object shared
// by all of them, a module whose descriptor is damaged, whose every
// creation fails with one message and reaches the host as a failure, and
// damaged states that each instance reports once.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/vst2/AEffect.h"
#include "hosts/vst2/Vst2Entry.h"
#include "hosts/vst2/Vst2Opcodes.h"
#include "product/ZProductModule.h"
#include "system/ZModuleRegistry.h"
#include "system/ZTickService.h"
#include "tests/support/TempFolder.h"
#include "tools/vst3host/ZVst3HostSession.h"
#include "tests/support/ZBuiltFile.h"

#if !defined(SOLMERION_PRODUCT_BUNDLE) || !defined(SOLMERION_DAMAGED_PRODUCT_MODULE)
#error "the product modules' paths are compile definitions"
#endif

namespace product_module_test {

namespace {

using namespace zvst3host;

vst2::VstIntPtr SilentHost(vst2::AEffect*, vst2::VstInt32 opcode, vst2::VstInt32, vst2::VstIntPtr, void*, float) {
  return opcode == vst2::audioMasterVersion ? 2400 : 0;
}

// Standard error into a file while it lives; Text() reads what was written.
class CapturedStandardError {
 public:
  explicit CapturedStandardError(const std::string& path) : path_(path) {
    std::fflush(stderr);
    saved_ = dup(2);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
  }
  ~CapturedStandardError() { Restore(); }
  std::string Text() {
    Restore();
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  void Restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, 2);
    close(saved_);
    saved_ = -1;
  }
  std::string path_;
  int saved_ = -1;
};

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The module stays mapped (see the host tests): its load-time objects stay
// reachable for the leak check at exit.
constexpr bool kUnmap = false;

TEST(ProductModule, TwoInstancesThroughEachFormat) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  ZVst3HostModule module;
  std::string error;
  ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE).c_str(), error)) << error;
  {
    ZVst3HostSession first(module);
    ZVst3HostSession second(module);
    const std::vector<ZVst3ClassEntry> classes = first.Classes();
    ASSERT_EQ(classes.size(), 1u);
    EXPECT_EQ(classes[0].name, "Solmerion");
    const uint8_t classId[16] = {0x4B, 0x56, 0x52, 0x44, 0x70, 0x61, 0x6F, 0x72,
                                 0x53, 0x6F, 0x6C, 0x6D, 0x53, 0x6F, 0x6C, 0x6D};
    EXPECT_EQ(std::memcmp(classes[0].cid, classId, 16), 0);
    ASSERT_TRUE(first.Create(classes[0], error)) << error;
    ASSERT_TRUE(second.Create(classes[0], error)) << error;
    const std::vector<ZVst3BusEntry> buses = first.Buses();
    int inputs = 0;
    for (const ZVst3BusEntry& bus : buses) inputs += bus.direction == vst3::kInput && bus.type == vst3::kAudio ? 1 : 0;
    EXPECT_EQ(inputs, 1);
    EXPECT_EQ(first.Teardown().componentCount, 0);
    EXPECT_EQ(second.Teardown().componentCount, 0);
  }
  auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  vst2::AEffect* a = entry(&SilentHost);
  vst2::AEffect* b = entry(&SilentHost);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->uniqueID, ('S' << 24) | ('o' << 16) | ('l' << 8) | 'm');
  a->dispatcher(a, vst2::effClose, 0, 0, nullptr, 0.0f);
  b->dispatcher(b, vst2::effClose, 0, 0, nullptr, 0.0f);
  module.Unload(kUnmap);
  EXPECT_EQ(module.FactoryCountAfterRelease(), 0);
}

// The OpenGL libraries mapped in the process, by file name.
std::vector<std::string> MappedOpenGLLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        const std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
        const std::string name = path.substr(path.find_last_of('/') + 1);
        for (const char* prefix : {"libGL.", "libGLX", "libOpenGL", "libGLEW", "libGLU", "libGLdispatch"})
          if (name.rfind(prefix, 0) == 0) static_cast<std::vector<std::string>*>(out)->push_back(name);
        return 0;
      },
      &names);
  return names;
}

// The libraries the module file names as needed (its dynamic section's
// DT_NEEDED entries), read from the file as the loader reads them.
std::vector<std::string> NeededLibraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const auto read = [&in](uint64_t offset, void* to, size_t size) {
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(static_cast<char*>(to), static_cast<std::streamsize>(size));
    return static_cast<bool>(in);
  };
  Elf64_Ehdr header{};
  std::vector<std::string> needed;
  if (!read(0, &header, sizeof header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return needed;
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  if (!read(header.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr))) return needed;
  for (const Elf64_Shdr& section : sections) {
    if (section.sh_type != SHT_DYNAMIC || section.sh_link >= sections.size()) continue;
    std::vector<Elf64_Dyn> entries(section.sh_size / sizeof(Elf64_Dyn));
    const Elf64_Shdr& names = sections[section.sh_link];
    std::vector<char> text(names.sh_size + 1, '\0');
    if (!read(section.sh_offset, entries.data(), entries.size() * sizeof(Elf64_Dyn)) ||
        !read(names.sh_offset, text.data(), names.sh_size))
      return needed;
    for (const Elf64_Dyn& entry : entries)
      if (entry.d_tag == DT_NEEDED && entry.d_un.d_val < names.sh_size) needed.emplace_back(&text[entry.d_un.d_val]);
  }
  return needed;
}

// Loading the module maps what processing needs: the editor's libraries
// (Xlib and its extensions, OpenGL, FreeType, fontconfig, libpng,
// libjpeg) and those of file formats and spectra are opened on first use.
TEST(ProductModule, TheModuleNeedsNoLibraryOfTheEditorFilesOrSpectraToLoad) {
  const std::string path = testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE) + "/Contents/x86_64-linux/Solmerion.so";
  const std::vector<std::string> needed = NeededLibraries(path);
  ASSERT_FALSE(needed.empty()) << path;
  EXPECT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end());
  for (const char* prefix : {"libGL", "libOpenGL", "libX", "libfreetype", "libfontconfig", "libpng", "libjpeg", "libmad",
                             "libbz2", "libfftw3"})
    for (const std::string& library : needed) EXPECT_NE(library.rfind(prefix, 0), 0u) << library;
}

// A host that scans the module, or runs it without opening an editor,
// maps no OpenGL library: the drawer opens them on its first call.
TEST(ProductModule, LoadingAndRunningAnInstanceMapsNoOpenGLLibrary) {
  if (!MappedOpenGLLibraries().empty()) GTEST_SKIP() << "the test program itself maps an OpenGL library";
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  ZVst3HostModule module;
  std::string error;
  ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE).c_str(), error)) << error;
  auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  vst2::AEffect* effect = entry(&SilentHost);
  ASSERT_NE(effect, nullptr);
  effect->dispatcher(effect, vst2::effOpen, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::effSetSampleRate, 0, 0, nullptr, 48000.0f);
  effect->dispatcher(effect, vst2::effSetBlockSize, 0, 256, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
  std::vector<std::vector<float>> in(static_cast<size_t>(effect->numInputs), std::vector<float>(256, 0.25f));
  std::vector<std::vector<float>> out(static_cast<size_t>(effect->numOutputs), std::vector<float>(256, 0.0f));
  std::vector<float*> inPointers, outPointers;
  for (auto& c : in) inPointers.push_back(c.data());
  for (auto& c : out) outPointers.push_back(c.data());
  effect->processReplacing(effect, inPointers.data(), outPointers.data(), 256);
  EXPECT_NE(out[0][255], 0.0f);
  EXPECT_EQ(MappedOpenGLLibraries(), std::vector<std::string>());
  effect->dispatcher(effect, vst2::effMainsChanged, 0, 0, nullptr, 0.0f);
  effect->dispatcher(effect, vst2::effClose, 0, 0, nullptr, 0.0f);
  module.Unload(kUnmap);
}

TEST(ProductModule, ADamagedDescriptorFailsEveryCreationWithOneMessage) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  void* library = dlopen(testsupport::BuiltFile(SOLMERION_DAMAGED_PRODUCT_MODULE).c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(dlsym(library, "VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  CapturedStandardError captured(folder.Root() + "/stderr.txt");
  vst2::AEffect* effect = entry(&SilentHost);
  const std::string text = captured.Text();
  EXPECT_EQ(effect, nullptr);
  EXPECT_EQ(Occurrences(text, "Could not create plugin Solmerion."), 1) << text;
  EXPECT_EQ(Occurrences(text, "Error: "), 1) << text;

  ZVst3HostModule module;
  std::string error;
  ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_DAMAGED_PRODUCT_MODULE).c_str(), error)) << error;
  {
    ZVst3HostSession session(module);
    const std::vector<ZVst3ClassEntry> classes = session.Classes();
    ASSERT_EQ(classes.size(), 1u);
    CapturedStandardError again(folder.Root() + "/stderr3.txt");
    EXPECT_FALSE(session.Create(classes[0], error));
    const std::string vst3Text = again.Text();
    EXPECT_EQ(Occurrences(vst3Text, "Could not create plugin Solmerion."), 1) << vst3Text;
  }
  module.Unload(kUnmap);
}

// Chunks no state is made of: text, noise, and a real state cut short at
// many lengths, as a host probing the plug-in's chunks hands them over.
std::vector<std::vector<char>> DamagedChunks(const std::vector<char>& good) {
  std::vector<std::vector<char>> chunks;
  const std::string text = "this is not a settings document";
  chunks.emplace_back(text.begin(), text.end());
  std::vector<char> noise(512);
  uint32_t seed = 12345;
  for (char& c : noise) c = static_cast<char>((seed = seed * 1664525u + 1013904223u) >> 24);
  chunks.push_back(noise);
  for (size_t length = 1; length < good.size(); length += 1 + good.size() / 97)
    chunks.emplace_back(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length));
  return chunks;
}

// Each damaged chunk is refused and changes nothing, through either face;
// the user is told once per instance, not once per chunk, and a new
// instance tells again once.
TEST(ProductModule, RefusedStatesAreReportedOncePerInstance) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  ZVst3HostModule module;
  std::string error;
  ASSERT_TRUE(module.Load(testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE).c_str(), error)) << error;
  auto entry = reinterpret_cast<vst2::VSTPluginMainProc>(module.Symbol("VSTPluginMain"));
  ASSERT_NE(entry, nullptr);
  const std::string refused = "Error loading plugin settings for ";
  {
    vst2::AEffect* first = entry(&SilentHost);
    vst2::AEffect* second = entry(&SilentHost);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    auto dispatch = [](vst2::AEffect* e, vst2::VstInt32 opcode, vst2::VstIntPtr value, void* ptr) {
      return e->dispatcher(e, opcode, 0, value, ptr, 0.0f);
    };
    first->setParameter(first, 0, 0.3f);
    const float kept = first->getParameter(first, 0);
    void* data = nullptr;
    const vst2::VstIntPtr size = dispatch(first, vst2::effGetChunk, 0, &data);
    ASSERT_GT(size, 0);
    const std::vector<char> good(static_cast<char*>(data), static_cast<char*>(data) + size);
    std::vector<std::vector<char>> chunks = DamagedChunks(good);

    CapturedStandardError captured(folder.Root() + "/vst2.txt");
    int accepted = 0;
    for (std::vector<char>& chunk : chunks)
      accepted += static_cast<int>(dispatch(first, vst2::effSetChunk, static_cast<vst2::VstIntPtr>(chunk.size()), chunk.data()));
    const std::string once = captured.Text();
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(first->getParameter(first, 0), kept);
    EXPECT_EQ(Occurrences(once, refused), 1) << chunks.size() << " chunks refused:\n" << once.substr(0, 2000);

    CapturedStandardError again(folder.Root() + "/vst2-second.txt");
    for (std::vector<char>& chunk : chunks)
      dispatch(second, vst2::effSetChunk, static_cast<vst2::VstIntPtr>(chunk.size()), chunk.data());
    const std::string secondText = again.Text();
    EXPECT_EQ(Occurrences(secondText, refused), 1) << secondText.substr(0, 2000);
    dispatch(first, vst2::effClose, 0, nullptr);
    dispatch(second, vst2::effClose, 0, nullptr);
  }
  {
    ZVst3HostSession session(module);
    const std::vector<ZVst3ClassEntry> classes = session.Classes();
    ASSERT_EQ(classes.size(), 1u);
    ASSERT_TRUE(session.Create(classes[0], error)) << error;
    std::vector<uint8_t> state;
    ASSERT_TRUE(session.SaveState(state));
    const std::vector<char> good(state.begin(), state.end());
    CapturedStandardError captured(folder.Root() + "/vst3.txt");
    int accepted = 0;
    for (const std::vector<char>& chunk : DamagedChunks(good))
      accepted += session.LoadState(std::vector<uint8_t>(chunk.begin(), chunk.end())) ? 1 : 0;
    const std::string text = captured.Text();
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(Occurrences(text, refused), 1) << text.substr(0, 2000);
    std::vector<uint8_t> after;
    ASSERT_TRUE(session.SaveState(after));
    EXPECT_EQ(after, state);
    EXPECT_EQ(session.Teardown().componentCount, 0);
  }
  module.Unload(kUnmap);
}

// In this program the product's creator is registered as the product's
// library is: every holder of the name shares one ZProductModule.
TEST(ProductModule, TheProductModuleIsMadeOnceForAllInstances) {
  testsupport::TempFolder folder;
  testsupport::ScopedUserFolders users(folder);
  RegisterProductModuleCreator();
  ZModule* module = nullptr;
  {
    ZModuleCreationHold first(ZString("Solmerion"));
    ZModuleCreationHold second(ZString("Solmerion"));
    EXPECT_NE(dynamic_cast<ZProductModule*>(first.Module()), nullptr);
    EXPECT_EQ(first.Module(), second.Module());
    // An instance's reference, as an adapter takes it while the holds last.
    module = first.Module();
    ZModuleIncRef(module);
  }
  // The last reference goes as an instance's does: the module with it, and
  // the framework's tick, so the tests after this one start from none.
  ZModuleDecRef(module);
  EXPECT_FALSE(ZTickService::Instance().Running());
}

}  // namespace

}  // namespace product_module_test
