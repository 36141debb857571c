#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent: packages already present are left alone.
#   tools/install-deps.sh [--list | --provides]
# --list prints the packages, one a line, and installs nothing
# (tools/check-packages.py reads them so); --provides prints the table of
# what the tests and scripts start or read of them, one row a line.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ clang lld libclang-rt-14-dev python3 pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  zlib1g-dev libbz2-dev libfftw3-dev libsleef-dev
  # audiofile/ reads and writes FLAC streams; the tests check them with the
  # command-line tool too.
  libflac-dev flac
  # audiofile/ decodes MP3 streams with libmad; the tests make MP3 files
  # with lame and hold the readers against libsndfile's reading.
  libmad0-dev lame libsndfile1-dev
  # The audio-file tests load what sox writes (WAV, AIFF and AIFC variants).
  sox
  libfreetype-dev
  # graphics/ reads PNG (and writes it) and JPEG image files.
  libpng-dev libjpeg62-turbo-dev
  locales
  # The crossover bench/bench_product measures the product against.
  lsp-plugins-vst
  # bench/bench_bitmap measures the bitmap stretch against pixman's.
  libpixman-1-dev
  # bench/bench_drawer_lines measures the drawer's lines against cairo's.
  libcairo2-dev
  # tools/check-isa.sh renders on an emulated processor without AVX.
  qemu-user
  # SIMDe's portable AVX-512 intrinsics: the kernel tests' emulated AVX-512
  # build (dsp_avx512_emulated_tests) on processors without AVX-512.
  libsimde-dev
  # Fonts and text: fontconfig lists the machine's fonts; the style's face
  # is Roboto, DejaVu Sans its fallback, and the font tests measure both.
  libfontconfig-dev fonts-roboto fonts-dejavu-core
  # The window system: Xlib, and an X server of their own for the GUI tests,
  # some of them under a window manager (tools/xvfb-test.sh --openbox).
  libx11-dev xvfb openbox
  # The OpenGL drawer: the GL headers (it opens the libraries itself, the
  # vendor-neutral libOpenGL.so.0 first; CMake's OpenGL component needs
  # its link library), and Mesa's software renderer for its tests under
  # Xvfb.
  libgl-dev libopengl-dev libgl1-mesa-dri
  # Its monitors (XRandR), shared-memory images, cursors, and the tests'
  # input (XTest) and cursor read-back (XFixes).
  libxext-dev libxrandr-dev libxcursor-dev libxfixes-dev libxtst-dev
  # Touches through XInput2.
  libxi-dev
  # A real host for the editor: tools/ardour-editor.sh runs Ardour 7 with
  # its dummy backend on a private Xvfb.
  ardour
)

# What the tests and scripts start or read of the packages beside what the
# compiler reads and the built programs load: a package, one file of it
# (the program started, the font or locale source read) and the tests or
# scripts that need it (comma-separated, relative to the checkout).
# tools/check-packages.py checks each file is there, is that package's
# (dpkg's file lists) and comes from the list as apt installs it, so a
# package left out of the list fails naming what needs it.
provides=(
  "flac              /usr/bin/flac         tests/audiofile/ZSampleBufferFLACTest.cpp"
  "lame              /usr/bin/lame         tests/audiofile/ZSampleBufferMP3Test.cpp"
  "sox               /usr/bin/sox          tests/audiofile/ZToolWrittenFilesTest.cpp,tests/gui/envelope/ZSampleLevelAnalyzerTest.cpp,tests/gui/binding/x11/ZTunerX11Test.cpp"
  # localedef builds de_DE.UTF-8 from it (below): the decimal-comma cases.
  "locales           /usr/share/i18n/locales/de_DE  tools/install-deps.sh,tests/core/ZFormatterTest.cpp"
  "qemu-user         /usr/bin/qemu-x86_64  tools/check-isa.sh"
  "fonts-roboto      /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Regular.ttf  tests/support/ZTestFonts.h"
  "fonts-roboto      /usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf     tests/support/ZTestFonts.h"
  "fonts-dejavu-core /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf  tests/support/ZTestFonts.h"
  "xvfb              /usr/bin/Xvfb         tools/xvfb-test.sh,tools/install-plugin.sh"
  "openbox           /usr/bin/openbox      tools/xvfb-test.sh,tests/gui/binding/wm/ZProductEditorDesktopTest.cpp"
  # Mesa's software renderer: the OpenGL drawer's context under Xvfb.
  "libgl1-mesa-dri   /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so  tests/gui/x11/ZX11OpenGLWindowTest.cpp"
  "ardour            /usr/bin/ardour       tools/ardour-check.sh,tools/ardour-editor.sh"
  "ardour            /usr/bin/ardour7-lua  tools/ardour-check.sh,tools/ardour-modal.sh"
  "ninja-build       /usr/bin/ninja        tools/build.sh,tests/tools/packages/ZPackageCheckTest.cpp"
  "cmake             /usr/bin/ctest        tools/test.sh"
  "python3           /usr/bin/python3      tools/test.sh,tools/check-isa.sh"
  "ccache            /usr/bin/ccache       tools/build.sh"
)

if [ "${1:-}" = --list ]; then
  printf '%s\n' "${packages[@]}"
  exit 0
fi
if [ "${1:-}" = --provides ]; then
  printf '%s\n' "${provides[@]}"
  exit 0
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -y
  # Through env: sudo resets the environment, and debconf would ask its
  # questions in the terminal.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so the tests can show that number texts
# never depend on the process locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "install-deps: could not generate de_DE.UTF-8; the decimal-comma cases fail under tools/test.sh" >&2
fi
