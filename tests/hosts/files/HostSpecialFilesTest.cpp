// The files the product reads from the user's folders, and the same names
// in the machine-wide data folder (copied in when the user's is missing),
// each replaced in turn by what such a file must never be: a FIFO with no
// writer, a link to a device, a folder, a file its user may not read, a
// sparse file of 1 GiB and a link to itself. Each case runs the project's
// test host (tools/vst3host) on the built bundle in a process of its own,
// with fresh folders, as the owner of those folders (an unprivileged user
// when the test runs as the super-user, whom no file's mode refuses). The
// test is the user, with real X input: the instance, the editor, the
// presets window, the settings dialog (whose tree shows the home's places,
// each with the picture a ".directoryicon" in it gives and the settings of
// its ".dirsettings") and its favourites
// menu each come, that is the host's call returned, and, once their owner
// painted them whole, show what they show with no file there; the host read far fewer bytes than the huge
// file holds, left the planted file as it was, and ended cleanly with no
// sanitizer report. The step times are printed, never judged: a step that
// does not come within kHang is a host held for good (a FIFO's open), so
// the host is ended, the case fails naming where the host's threads wait,
// and a hang never holds the suite. Last, one stray file of each kind in
// the product's own Fonts folder: the editor opens on the system's fonts.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "graphics/ZBitmap.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZBuiltFile.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZPlantedFiles.h"
#include "tests/support/ZSanitizer.h"
#include "tests/support/ZUnprivileged.h"
// Xlib last: its macros would rename other headers' names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/support/ZX11Capture.h"
#include "tests/support/ZX11UserInput.h"

namespace host_special_files_test {
namespace {

using Clock = std::chrono::steady_clock;

// How long a step may take before the host counts as held for good, and a
// window's picture as never settling: far beyond any step of a host that
// returns (the sanitizers slow every thread), it only turns a hang into a
// failure and is no measure of the step.
constexpr auto kHang = std::chrono::seconds(testsupport::kSanitized ? 60 : 20);
// The host reads fonts, documents and pictures of its own in every
// session; a session that read the planted huge file, or any large part of
// it, reads at least this much more than the one with no file.
constexpr int64_t kReadMargin = testsupport::kPlantedHugeBytes / 8;

// Where a step of the session ends: the editor's window with the view in
// it, a window of the editor's own, the host's exit.
enum class Stage { kInstance, kEditor, kPresetsWindow, kSettingsDialog, kFavouritesMenu };

const char* StageName(Stage stage) {
  switch (stage) {
    case Stage::kInstance:
      return "instance";
    case Stage::kEditor:
      return "editor";
    case Stage::kPresetsWindow:
      return "presets window";
    case Stage::kSettingsDialog:
      return "settings dialog";
    case Stage::kFavouritesMenu:
      return "favourites menu";
  }
  return "?";
}

// Each file by its place under the case's folder ("home", the user's data
// root "data", the machine-wide root "system"), the first step that reads
// it, and whether the session writes it too (the user's fonts cache and
// window states): such a file is then replaced whole by the product's own,
// where a folder allows it; every other is left as it was.
struct ReadFile {
  const char* path;
  Stage stage;
  bool written = false;
};

const ReadFile kFiles[] = {
    // Read at the instance's creation; the dialog shows the folders it
    // names (their defaults with none).
    {"home/.config/user-dirs.dirs", Stage::kInstance},
    {"home/.config/user-dirs.dirs", Stage::kSettingsDialog},
    {"data/Dravenko/GPU.xml", Stage::kInstance},
    {"system/Dravenko/GPU.xml", Stage::kInstance},
    {"data/Dravenko/ZPluginConfiguration.xml", Stage::kInstance},
    {"system/Dravenko/ZPluginConfiguration.xml", Stage::kInstance},
    {"data/Dravenko/SystemFonts11all.cache", Stage::kEditor, true},
    {"system/Dravenko/SystemFonts11all.cache", Stage::kEditor},
    {"data/Dravenko/Solmerion/GlobalConfiguration.xml", Stage::kEditor},
    {"system/Dravenko/Solmerion/GlobalConfiguration.xml", Stage::kEditor},
    {"data/Dravenko/Solmerion/Window_PresetFolders.winstate", Stage::kPresetsWindow, true},
    {"system/Dravenko/Solmerion/Window_PresetFolders.winstate", Stage::kPresetsWindow},
    {"data/Dravenko/Solmerion/Window_File_SaveSettings.winstate", Stage::kSettingsDialog, true},
    {"system/Dravenko/Solmerion/Window_File_SaveSettings.winstate", Stage::kSettingsDialog},
    {"data/Dravenko/FavouritePaths.xml", Stage::kFavouritesMenu},
    {"system/Dravenko/FavouritePaths.xml", Stage::kFavouritesMenu},
    // The dialog's tree shows the home and its documents folder, each with
    // the nearest folder picture above it and its own folder settings.
    {"home/Documents/.directoryicon", Stage::kSettingsDialog},
    {"home/.directoryicon", Stage::kSettingsDialog},
    {"home/Documents/.dirsettings", Stage::kSettingsDialog},
    {"home/.dirsettings", Stage::kSettingsDialog},
};

using testsupport::PlantedKind;

// The account the host runs as: the test's own, or an unprivileged one
// for a super-user, so that a file's mode binds it.
struct Account {
  uid_t uid = getuid();
  gid_t gid = getgid();
  bool dropped = false;
};

Account HostAccount() {
  Account account;
  if (testsupport::IsSuperUser()) {
    account.uid = testsupport::kUnprivilegedUid;
    account.gid = testsupport::kUnprivilegedGid;
    account.dropped = true;
  }
  return account;
}

// The case's folder given to the account (links as links).
bool GiveFolder(const std::string& root, const Account& account) {
  return !account.dropped || testsupport::GiveTree(root, account.uid, account.gid);
}

// The test host in a process of its own, as the account, its output and
// errors into files of the case's folder; ended by its id when it does
// not end by itself.
class HostProcess {
 public:
  HostProcess(const std::vector<std::string>& arguments, const Account& account, const std::string& outputPath,
              const std::string& errorPath)
      : outputPath_(outputPath), errorPath_(errorPath) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
      if (account.dropped && !testsupport::DropTo(account.uid, account.gid)) _exit(126);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~HostProcess() { End(); }
  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Whether it ended within the bound; its status then.
  bool Ended(Clock::duration bound, int& status) {
    const Clock::time_point end = Clock::now() + bound;
    while (pid_ > 0) {
      if (waitpid(pid_, &status_, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    status = status_;
    return true;
  }
  bool Running() {
    int status = 0;
    return !Ended(Clock::duration::zero(), status);
  }
  void End() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
    pid_ = -1;
  }
  std::string Output() const { return Read(outputPath_); }
  std::string Errors() const { return Read(errorPath_); }

 private:
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  pid_t pid_ = -1;
  int status_ = 0;
  std::string outputPath_;
  std::string errorPath_;
};

// A window of the host's as the user saw it.
struct Shown {
  std::string step;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  ZBitmap picture;
};

// What one session showed and how long each step took.
struct Outcome {
  std::string failure;  // empty when every step came within its bound
  std::vector<std::pair<std::string, Clock::duration>> steps;
  std::vector<Shown> shown;
  std::string output;
  std::string errors;
  int status = -1;
  // The most bytes the host had read through the system's read calls at
  // any look while it ran (rchar of its /proc/<pid>/io).
  int64_t bytesRead = 0;
};

// The bytes a process has read so far; -1 when it cannot be told.
int64_t BytesReadBy(pid_t pid) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string key;
  int64_t value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// Where the process's threads wait, for the failure of a held host: each
// thread's name and kernel wait ("fifo_open" or "pipe_..." for a FIFO).
std::string WhereHeld(pid_t pid) {
  std::string text;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream nameFile(task.path() / "comm");
    std::ifstream waitFile(task.path() / "wchan");
    std::string name, wait;
    std::getline(nameFile, name);
    std::getline(waitFile, wait);
    if (wait.empty() || wait == "0") continue;
    text += "\n  thread " + task.path().filename().string() + " (" + name + ") waits in " + wait;
  }
  return text.empty() ? " (no thread waits in the kernel)" : text;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The host's windows come and go under the test's looks at them: a
// window gone meanwhile is no fault.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// X as the user has it: the test's own connection to the server.
class Screen {
 public:
  Screen() : display_(XOpenDisplay(nullptr)) { XSetErrorHandler(&IgnoreXError); }
  ~Screen() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;
  bool Ok() const { return display_ != nullptr; }

  // The mapped windows of the root, bottom to top.
  std::vector<::Window> TopLevels() {
    XSync(display_, False);
    std::vector<::Window> mapped;
    for (::Window w : testsupport::X11Children(display_, DefaultRootWindow(display_))) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(display_, w, &a) != 0 && a.map_state == IsViewable) mapped.push_back(w);
    }
    return mapped;
  }
  std::string Name(::Window window) {
    char* name = nullptr;
    std::string text;
    if (XFetchName(display_, window, &name) != 0 && name != nullptr) text = name;
    if (name != nullptr) XFree(name);
    return text;
  }
  bool HasMappedChild(::Window window) {
    for (::Window child : testsupport::X11Children(display_, window)) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(display_, child, &a) != 0 && a.map_state == IsViewable) return true;
    }
    return false;
  }
  void Place(::Window window, int& x, int& y, int& width, int& height) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, window, &a);
    ::Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    width = a.width;
    height = a.height;
  }
  // Whether every pixel of the window and its children was painted by
  // their owners since the call: the test covers each window of the tree
  // in a colour no control paints, asks each to paint all of itself (the
  // exposure the server sends for a window uncovered; the host's own
  // window, which has a background, the server fills at once) and looks
  // until none of that colour is left, or the bound passed. A picture
  // taken before the first paint shows what lay beneath the window, and
  // can stay so for as long as a loaded machine keeps the owner from
  // painting. The pixels left unpainted at the last look.
  bool Painted(::Window window, Clock::duration bound, int64_t& unpainted) {
    Cover(window);
    XSync(display_, False);
    const Clock::time_point end = Clock::now() + bound;
    for (;;) {
      unpainted = Unpainted(testsupport::CaptureX11Window(display_, window));
      if (unpainted == 0) return true;
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // The window's picture once two looks a tenth of a second apart agree.
  bool Settled(::Window window, ZBitmap& picture, Clock::duration bound) {
    const Clock::time_point end = Clock::now() + bound;
    ZBitmap last = testsupport::CaptureX11Window(display_, window);
    while (Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      ZBitmap now = testsupport::CaptureX11Window(display_, window);
      if (Differing(now, last, 0) == 0) {
        picture = now;
        return true;
      }
      last = now;
    }
    return false;
  }
  void Click(int x, int y) { testsupport::SendClick(display_, x, y, 1); }
  // Ctrl held, as a user holds it through a click and what it opens (the
  // editor reads the keys at its next tick, not with the click).
  void Control(bool down) { testsupport::SendKeyHeld(display_, XK_Control_L, down); }
  void Close(::Window window) { testsupport::SendX11Close(display_, window); }

  // The colour the test covers a window in before it is painted.
  static constexpr uint32_t kCoverPixel = 0x01FE03u;
  static int64_t Unpainted(const ZBitmap& picture) {
    int64_t n = 0;
    for (int32_t y = 0; y < picture.Height(); ++y)
      for (int32_t x = 0; x < picture.Width(); ++x) n += (picture.Pixel(x, y) & 0xFFFFFFu) == kCoverPixel;
    return n;
  }

  // Pixels whose channels differ by more than the tolerance; every pixel
  // when the sizes differ.
  static int64_t Differing(const ZBitmap& a, const ZBitmap& b, int32_t tolerance) {
    int left = 0, top = 0, right = 0, bottom = 0;
    return Differing(a, b, tolerance, left, top, right, bottom);
  }
  // The same with the rectangle that holds them (right and bottom
  // exclusive).
  static int64_t Differing(const ZBitmap& a, const ZBitmap& b, int32_t tolerance, int& left, int& top, int& right,
                           int& bottom) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
      return std::max<int64_t>(int64_t{a.Width()} * a.Height(), int64_t{b.Width()} * b.Height()) + 1;
    int64_t n = 0;
    left = a.Width();
    top = a.Height();
    right = bottom = 0;
    for (int32_t y = 0; y < a.Height(); ++y)
      for (int32_t x = 0; x < a.Width(); ++x)
        if (testsupport::ChannelDifference(a.Pixel(x, y), b.Pixel(x, y)) > tolerance) {
          ++n;
          left = std::min(left, x);
          top = std::min(top, y);
          right = std::max(right, x + 1);
          bottom = std::max(bottom, y + 1);
        }
    return n;
  }

 private:
  // Each window of the tree covered, parents first, each then exposed
  // whole.
  void Cover(::Window window) {
    XWindowAttributes a{};
    if (XGetWindowAttributes(display_, window, &a) == 0 || a.map_state != IsViewable) return;
    XGCValues values{};
    values.foreground = kCoverPixel;
    GC gc = XCreateGC(display_, window, GCForeground, &values);
    XFillRectangle(display_, window, gc, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height));
    XFreeGC(display_, gc);
    XClearArea(display_, window, 0, 0, 0, 0, True);
    for (::Window child : testsupport::X11Children(display_, window)) Cover(child);
  }

  Display* display_;
};

// The editor's controls a user clicks (tests/support/ZX11UserInput.h): the
// preset name (opens the presets window) and the A/B copy button (with
// Ctrl: the "Save settings" dialog); the dialog's Favourites button, from
// its bottom left corner.
constexpr int kFavouritesX = 43, kFavouritesFromBottom = 111;
// The widest a text caret is drawn.
constexpr int kCaretWidth = 3;

// One session of the test host up to the stage.
class Session {
 public:
  Session(Screen& screen, const testsupport::TempFolder& folder, const Account& account, Stage stage)
      : screen_(screen), folder_(folder), account_(account), stage_(stage) {}

  Outcome Run() {
    Outcome outcome;
    std::vector<std::string> arguments{testsupport::BuiltFile(SOLMERION_VST3HOST),
                                       testsupport::BuiltFile(SOLMERION_PRODUCT_BUNDLE)};
    // The editor stays until the test closes it.
    if (stage_ != Stage::kInstance) arguments.insert(arguments.end(), {"--editor", "--seconds", "3600"});
    const std::vector<::Window> before = screen_.TopLevels();
    began_ = Clock::now();
    HostProcess host(arguments, account_, folder_.Path("host-output.txt"), folder_.Path("host-errors.txt"));
    if (!host.Started()) {
      outcome.failure = "the host did not start";
      return outcome;
    }
    host_ = &host;
    if (stage_ != Stage::kInstance) Drive(host, before, outcome);
    int status = -1;
    if (outcome.failure.empty() && Step(outcome, "exit", [&] { return host.Ended(Clock::duration::zero(), status); }))
      outcome.status = status;
    if (!outcome.failure.empty()) outcome.failure += WhereHeld(host.Pid());
    host_ = nullptr;
    host.End();
    outcome.output = host.Output();
    outcome.errors = host.Errors();
    return outcome;
  }

 private:
  // The steps from the editor's window to the stage's window and back.
  void Drive(HostProcess& host, const std::vector<::Window>& before, Outcome& outcome) {
    ::Window editor = 0;
    const auto fresh = [&](const std::vector<::Window>& known) {
      for (::Window w : screen_.TopLevels())
        if (std::find(known.begin(), known.end(), w) == known.end()) return w;
      return ::Window{0};
    };
    if (!Step(outcome, "editor", [&] {
          const ::Window w = fresh(before);
          if (w == 0 || screen_.Name(w) != "vst3host editor" || !screen_.HasMappedChild(w)) return false;
          editor = w;
          return true;
        }) ||
        !Show(outcome, "editor", editor))
      return;
    int ex = 0, ey = 0, ew = 0, eh = 0;
    screen_.Place(editor, ex, ey, ew, eh);
    std::vector<::Window> open = screen_.TopLevels();
    ::Window window = 0;
    const auto opened = [&] {
      window = fresh(open);
      return window != 0;
    };
    if (stage_ == Stage::kPresetsWindow) {
      screen_.Click(ex + testsupport::kEditorPresetField.x, ey + testsupport::kEditorPresetField.y);
      if (!Step(outcome, "presets window", opened) || !Show(outcome, "presets window", window)) return;
      if (!CloseWindow(outcome, window)) return;
    } else if (stage_ == Stage::kSettingsDialog || stage_ == Stage::kFavouritesMenu) {
      screen_.Control(true);
      screen_.Click(ex + testsupport::kEditorCopyButton.x, ey + testsupport::kEditorCopyButton.y);
      const bool dialogCame = Step(outcome, "settings dialog", opened);
      screen_.Control(false);
      if (!dialogCame || !Show(outcome, "settings dialog", window)) return;
      const ::Window dialog = window;
      if (stage_ == Stage::kFavouritesMenu) {
        int dx = 0, dy = 0, dw = 0, dh = 0;
        screen_.Place(dialog, dx, dy, dw, dh);
        open = screen_.TopLevels();
        screen_.Click(dx + kFavouritesX, dy + dh - kFavouritesFromBottom);
        if (!Step(outcome, "favourites menu", opened) || !Show(outcome, "favourites menu", window)) return;
        if (!CloseWindow(outcome, window)) return;
      }
      if (!CloseWindow(outcome, dialog)) return;
    }
    if (!host.Running()) {
      outcome.failure = "the host ended with the editor open";
      return;
    }
    screen_.Close(editor);
    began_ = Clock::now();
  }

  // Waits for the step's condition: when it comes, the host's call
  // returned. Records how long it took (from the end of the last step) and
  // the host's bytes read. Past kHang the host is held for good.
  bool Step(Outcome& outcome, const std::string& name, const std::function<bool()>& reached) {
    const Clock::time_point start = began_;
    const auto look = [&] {
      if (host_ != nullptr && host_->Pid() > 0) outcome.bytesRead = std::max(outcome.bytesRead, BytesReadBy(host_->Pid()));
    };
    while (!reached()) {
      look();
      if (Clock::now() - start > kHang) {
        outcome.failure = "the " + name + " did not come: the host is held";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    look();
    outcome.steps.emplace_back(name, Clock::now() - start);
    return true;
  }
  // The window's place and its picture, painted whole and settled; the
  // next step's clock starts after it, with a pause a user makes before
  // the next click.
  bool Show(Outcome& outcome, const std::string& name, ::Window window) {
    Shown shown;
    shown.step = name;
    screen_.Place(window, shown.x, shown.y, shown.width, shown.height);
    int64_t unpainted = 0;
    if (!screen_.Painted(window, kHang, unpainted)) {
      outcome.failure = "the " + name + " was not painted whole: " + std::to_string(unpainted) +
                        " of its pixels kept the colour the test covered it in";
      return false;
    }
    if (!screen_.Settled(window, shown.picture, kHang)) {
      outcome.failure = "the " + name + "'s picture did not settle";
      return false;
    }
    outcome.shown.push_back(std::move(shown));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    began_ = Clock::now();
    return true;
  }
  bool WaitGone(Outcome& outcome, ::Window window) {
    const Clock::time_point end = Clock::now() + kHang;
    for (;;) {
      const std::vector<::Window> now = screen_.TopLevels();
      if (std::find(now.begin(), now.end(), window) == now.end()) break;
      if (Clock::now() > end) {
        outcome.failure = "a window of the host's did not close";
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return true;
  }
  bool CloseWindow(Outcome& outcome, ::Window window) {
    screen_.Close(window);
    return WaitGone(outcome, window);
  }

  Screen& screen_;
  const testsupport::TempFolder& folder_;
  const Account& account_;
  Stage stage_;
  HostProcess* host_ = nullptr;
  Clock::time_point began_;
};

std::string StepTimes(const Outcome& outcome) {
  std::string text;
  for (const auto& [step, took] : outcome.steps) text += " " + step + " " + std::to_string(Seconds(took)) + " s;";
  return text;
}

// Reports of the sanitizers, which the host's errors must not hold.
bool HoldsSanitizerReport(const std::string& errors) {
  for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                           "WARNING: ThreadSanitizer"})
    if (errors.find(mark) != std::string::npos) return true;
  return false;
}

// A case's folders: the home, the user's data root, the machine-wide root
// and the temporary folder, the environment pointed into them (the test
// program never loads the module: what it sets reaches only the host).
class CaseFolders {
 public:
  CaseFolders() : user_(folder_) {
    for (const char* name : {"data", "system", "tmp", "home/Documents"}) mkdir(folder_.Path(name).c_str(), 0700);
  }
  const testsupport::TempFolder& Folder() const { return folder_; }

 private:
  testsupport::TempFolder folder_;
  testsupport::ScopedUserFolders user_;
};

struct Case {
  ReadFile file;
  PlantedKind kind;
};

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.file.path + std::string("_") + StageName(info.param.file.stage) + "_" +
                     testsupport::PlantedKindName(info.param.kind);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (const ReadFile& file : kFiles)
    for (PlantedKind kind : testsupport::kPlantedKinds) cases.push_back({file, kind});
  return cases;
}

// The session of the stage with no file planted, run once per program.
const Outcome& BaselineOf(Screen& screen, Stage stage) {
  static std::map<Stage, Outcome> baselines;
  auto found = baselines.find(stage);
  if (found != baselines.end()) return found->second;
  CaseFolders folders;
  const Account account = HostAccount();
  EXPECT_TRUE(GiveFolder(folders.Folder().Root(), account));
  Outcome outcome = Session(screen, folders.Folder(), account, stage).Run();
  std::printf("  %s with no file:%s\n", StageName(stage), StepTimes(outcome).c_str());
  return baselines.emplace(stage, std::move(outcome)).first->second;
}

// Each window the session showed in the place, size and picture of the
// baseline's.
void ExpectShownAsInBaseline(const Outcome& outcome, const Outcome& baseline) {
  ASSERT_EQ(outcome.shown.size(), baseline.shown.size());
  for (size_t i = 0; i < outcome.shown.size(); ++i) {
    const Shown& got = outcome.shown[i];
    const Shown& expected = baseline.shown[i];
    EXPECT_EQ(got.x, expected.x) << got.step;
    EXPECT_EQ(got.y, expected.y) << got.step;
    EXPECT_EQ(got.width, expected.width) << got.step;
    EXPECT_EQ(got.height, expected.height) << got.step;
    // A text field's caret blinks: a column of at most kCaretWidth pixels
    // may differ.
    int left = 0, top = 0, right = 0, bottom = 0;
    const int64_t differing = Screen::Differing(got.picture, expected.picture, 2, left, top, right, bottom);
    EXPECT_TRUE(differing == 0 || right - left <= kCaretWidth)
        << got.step << ": " << differing << " pixels differ in " << left << "," << top << " to " << right << ","
        << bottom;
  }
}

class HostSpecialFiles : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { ASSERT_TRUE(screen_.Ok()) << "no X display"; }
  const Outcome& Baseline(Stage stage) { return BaselineOf(screen_, stage); }

  Screen screen_;
};

// What a planted entry is: its kind, size, mode and node, or where its
// link leads.
std::string Describe(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return "missing";
  std::string text = std::to_string(info.st_mode) + " " + std::to_string(info.st_size) + " " +
                     std::to_string(info.st_ino) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                     std::to_string(info.st_mtim.tv_nsec);
  if (S_ISLNK(info.st_mode)) text += " -> " + std::filesystem::read_symlink(path).string();
  return text;
}

TEST_P(HostSpecialFiles, TheHostsCallsReturnAsWithNoFileThere) {
  const Case& c = GetParam();
  const Outcome& baseline = Baseline(c.file.stage);
  ASSERT_EQ(baseline.failure, "") << "with no file planted; errors:\n" << baseline.errors;
  ASSERT_EQ(baseline.status, 0) << baseline.errors;

  CaseFolders folders;
  const std::string planted = folders.Folder().Path(c.file.path);
  ASSERT_EQ(testsupport::Plant(c.kind, planted), "");
  const Account account = HostAccount();
  ASSERT_TRUE(GiveFolder(folders.Folder().Root(), account));
  const std::string plantedAs = Describe(planted);
  const Outcome outcome = Session(screen_, folders.Folder(), account, c.file.stage).Run();

  const std::string steps = StepTimes(outcome);
  EXPECT_EQ(outcome.failure, "") << "steps:" << steps << "\nerrors:\n" << outcome.errors;
  if (!outcome.failure.empty()) return;
  EXPECT_EQ(outcome.status, 0) << outcome.errors;
  EXPECT_FALSE(HoldsSanitizerReport(outcome.errors)) << outcome.errors;
  const std::string left = Describe(planted);
  if (left != plantedAs) {
    struct stat info {};
    const bool replaced = c.file.written && lstat(planted.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
                          info.st_size > 0 && info.st_size < testsupport::kPlantedHugeBytes;
    EXPECT_TRUE(replaced) << "the planted file was changed: " << plantedAs << " became " << left;
  }
  // No half-written file of a save is left beside it.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(planted).parent_path(), error))
    EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
  // Refused from its size, never read: far fewer bytes than it holds.
  EXPECT_LT(outcome.bytesRead, baseline.bytesRead + kReadMargin)
      << "the host read " << outcome.bytesRead << " bytes, " << baseline.bytesRead << " with no file";
  // The defaults: what the host is told and shown is what it is with no
  // file (the editor's report counts its ticks, which vary).
  if (c.file.stage == Stage::kInstance) {
    EXPECT_EQ(outcome.output, baseline.output);
  }
  ExpectShownAsInBaseline(outcome, baseline);
  std::printf("  %s:%s\n", StageName(c.file.stage), steps.c_str());
}

INSTANTIATE_TEST_SUITE_P(Planted, HostSpecialFiles, ::testing::ValuesIn(AllCases()), CaseName);

// One file of the product's own Fonts folder in the machine-wide root that
// gives no face, of each kind a stray file may be, while the system has
// fonts: the editor opens as with no file there, drawn with the system's
// fonts, and the file is left as it was.
TEST(HostFontsFolder, AnUnusableFileThereLeavesTheEditorOnTheSystemsFonts) {
  Screen screen;
  ASSERT_TRUE(screen.Ok()) << "no X display";
  const Outcome& baseline = BaselineOf(screen, Stage::kEditor);
  ASSERT_EQ(baseline.failure, "") << "with no file planted; errors:\n" << baseline.errors;
  for (const testsupport::StrayFontFile& stray : testsupport::StrayFontFiles()) {
    SCOPED_TRACE(stray.kind);
    CaseFolders folders;
    const std::string planted = folders.Folder().Path("system/Dravenko/Fonts/a.ttf");
    ASSERT_EQ(stray.plant(planted), "");
    const Account account = HostAccount();
    ASSERT_TRUE(GiveFolder(folders.Folder().Root(), account));
    const std::string plantedAs = Describe(planted);
    const Outcome outcome = Session(screen, folders.Folder(), account, Stage::kEditor).Run();
    EXPECT_EQ(outcome.failure, "") << "steps:" << StepTimes(outcome) << "\nerrors:\n" << outcome.errors;
    if (!outcome.failure.empty()) continue;
    EXPECT_EQ(outcome.status, 0) << outcome.errors;
    EXPECT_FALSE(HoldsSanitizerReport(outcome.errors)) << outcome.errors;
    EXPECT_EQ(Describe(planted), plantedAs);
    EXPECT_LT(outcome.bytesRead, baseline.bytesRead + kReadMargin)
        << "the host read " << outcome.bytesRead << " bytes, " << baseline.bytesRead << " with no file";
    ExpectShownAsInBaseline(outcome, baseline);
    std::printf("  editor, the product's Fonts folder holding a stray file (%s):%s\n", stray.kind.c_str(),
                StepTimes(outcome).c_str());
  }
}

}  // namespace
}  // namespace host_special_files_test
