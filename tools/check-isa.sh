#!/usr/bin/env bash
# Proves that the module runs on a processor with SSE alone:
#   tools/check-isa.sh <build-dir>
#
# 1. Disassembles the built Solmerion.so and libdsp.a and lists every
#    function holding a VEX or EVEX instruction (a v... or k... mnemonic, a
#    %ymm, %zmm or %k operand, an EVEX prefix) or a BMI1/BMI2/LZCNT/MOVBE
#    one (tzcnt aside: it is also the encoding of "rep bsf"). It fails,
#    naming the function, when one lies outside the wide kernel builds
#    (zkernel::avx2::, zkernel::avx512::) apart from the FFT's
#    two ScaleCopyAvx copies, which ZCpuFeatures chooses at run time; and
#    when an EVEX instruction lies outside zkernel::avx512::. A template or
#    inline function of a shared header instantiated in a kernel file is
#    the usual culprit: the linker may keep its AVX copy for every caller.
# 2. Under qemu-x86_64 -cpu Nehalem (no AVX: level 6; a VEX instruction
#    stops it with SIGILL, shown first with a one-instruction program) it
#    renders the 10 s demo with the VST3 host and compares the result with
#    a native render capped at level 6 (SOLMERION_KERNEL_LEVEL=6); they
#    agree within 1e-6 (glibc's libm, still called at set-up, picks its
#    FMA entries natively). Skipped for sanitizer builds, whose runtimes do
#    not run under qemu-user, and when qemu-x86_64 is missing.
# 3. Under qemu-x86_64 -cpu Haswell (AVX2 and FMA, no AVX-512; an EVEX
#    instruction stops it with SIGILL, shown first) it runs the kernel cases
#    of dsp_tests (suites named *Kernel*: about 12 s here; the whole program
#    takes over 4 minutes under qemu) and the transient shaper's kernel cases
#    of modules_tests, so that no test calls a build that its processor
#    lacks, and renders the demo, which must equal the native
#    render at level 8 (the module chose AVX2 by itself) and the SSE render
#    within 1e-6.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-build}"
case "$dir" in /*) ;; *) dir="$here/$dir" ;; esac
so="$dir/product/Solmerion.vst3/Contents/x86_64-linux/Solmerion.so"
lib="$dir/dsp/libdsp.a"
for f in "$so" "$lib"; do
  [ -f "$f" ] || { echo "check-isa: $f not built" >&2; exit 1; }
done

status=0
# The disassembly passes through awk first, keeping each function's name, its
# first instruction (the sanitizer's jump over data, below) and the lines that
# could hold a wide instruction: the sanitizer build's module is over seven
# million lines, which took Python about 20 s and mawk under two.
candidates() {
  awk -F '\t' '
/^[0-9a-f]+ </ { print; first = 1; next }
first { print; first = 0; next }
$3 ~ /^[vk]/ || $3 ~ /%[yz]mm|%k[0-7]/ || $2 ~ /^((26|2e|36|3e|64|65|66|67|f2|f3) )*62 / ||
$3 ~ /^(andn|bextr|blsi|blsmsk|blsr|bzhi|mulx|pdep|pext|rorx|sarx|shlx|shrx|lzcnt|movbe)([ .]|$)/ { print }'
}
scan() {
  objdump -d -w "$1" | candidates | python3 -c '
import re, subprocess, sys
name = sys.argv[1]
wide = re.compile(r"^_ZZ?N[rVKO]*7zkernel(4avx2|6avx512)")
evexOk = re.compile(r"^_ZZ?N[rVKO]*7zkernel6avx512")
allowed = re.compile(r"ScaleCopyAvx")
# No tzcnt: its bytes (f3 0f bc) are also "rep bsf", which g++ emits for a
# count of trailing zeros at the baseline, and which every x86-64 processor
# runs as bsf (the same count for the non-zero inputs it is used on). Code
# built for BMI would show its other instructions (shlx, sarx, andn ...).
bmi = {"andn", "bextr", "blsi", "blsmsk", "blsr", "bzhi", "mulx", "pdep", "pext", "rorx", "sarx", "shlx",
       "shrx", "lzcnt", "movbe"}
prefixes = {"26", "2e", "36", "3e", "64", "65", "66", "67", "f2", "f3"}
head = re.compile(r"^[0-9a-f]+ <(.+)>:$")
insn = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f ]+)\t(\S+)\s*(.*)$")
wideRegs = re.compile(r"%(ymm|zmm|k[0-7]\b)")
vexUsers, evexUsers = {}, {}
function = None
for line in sys.stdin:
    m = head.match(line)
    if m:
        function = m.group(1)
        atStart, dataEnd = True, 0
        continue
    m = insn.match(line)
    if not m or function is None:
        continue
    address, raw, mnemonic, operands = int(m.group(1), 16), m.group(2).split(), m.group(3), m.group(4)
    # The undefined-behaviour sanitizer puts a short jump over a few data
    # bytes (the function type check) at the start of a function; those
    # bytes decode as anything, AVX instructions included.
    if atStart:
        atStart = False
        if raw[0] == "eb" and len(raw) == 2:
            dataEnd = address + 2 + int(raw[1], 16)
    if address < dataEnd:
        continue
    if mnemonic == "(bad)":
        continue  # bytes that do not decode (data, padding): not an instruction
    first = next((b for b in raw if b not in prefixes), "")
    evex = first == "62"
    base = mnemonic.split(".")[0]
    if evex or mnemonic.startswith(("v", "k")) or wideRegs.search(operands) or base in bmi:
        vexUsers.setdefault(function, mnemonic)
        if evex:
            evexUsers.setdefault(function, mnemonic)
def shown(symbol):
    try:
        return subprocess.run(["c++filt", symbol], capture_output=True, text=True).stdout.strip() or symbol
    except OSError:
        return symbol
bad = 0
for function, mnemonic in sorted(vexUsers.items()):
    if wide.match(function) or allowed.search(function):
        continue
    print(f"check-isa: {name}: {shown(function)} holds {mnemonic} outside the wide kernel builds")
    bad += 1
for function, mnemonic in sorted(evexUsers.items()):
    if evexOk.match(function):
        continue
    print(f"check-isa: {name}: {shown(function)} holds the EVEX instruction {mnemonic} outside zkernel::avx512::")
    bad += 1
kept = sum(1 for f in vexUsers if wide.match(f))
print(f"check-isa: {name}: {len(vexUsers)} functions with wide instructions, {kept} of them wide kernels, {bad} misplaced")
sys.exit(1 if bad else 0)
' "$(basename "$1")"
}
# Both files at once, each report shown in turn.
scans="$(mktemp -d)"
scan "$so" > "$scans/so" 2>&1 & so_scan=$!
scan "$lib" > "$scans/lib" 2>&1 & lib_scan=$!
wait "$so_scan" || status=1
wait "$lib_scan" || status=1
cat "$scans/so" "$scans/lib"
rm -rf "$scans"
[ "$status" -eq 0 ] || { echo "check-isa: FAILED" >&2; exit 1; }

if grep -Eq '^SOLMERION_(SANITIZE|TSAN):BOOL=ON' "$dir/CMakeCache.txt" 2>/dev/null; then
  echo "check-isa: sanitizer build, emulated render skipped"
  exit 0
fi
if ! command -v qemu-x86_64 >/dev/null; then
  . "$here/tools/missing-package.sh"
  missing_package check-isa qemu-user "qemu-x86_64 is not on the PATH, so the emulated render cannot run"
  exit $?
fi

host="$dir/tools/vst3host/vst3host"
bundle="$dir/product/Solmerion.vst3"
[ -x "$host" ] || { echo "check-isa: $host not built" >&2; exit 1; }
work="$(mktemp -d)"
sse_only_pid=""
trap '[ -z "$sse_only_pid" ] || kill "$sse_only_pid" 2>/dev/null; rm -rf "$work"' EXIT

# refuses <cpu> <instruction> <what>: the emulated processor stops the
# instruction with SIGILL, or what runs on it below would prove nothing.
refuses() {
  printf 'int main(void) { __asm__ volatile("%s"); return 0; }\n' "$2" > "$work/refused.c"
  cc -O0 -o "$work/refused" "$work/refused.c"
  # (An inner shell runs it, so that its report of the signal stays quiet.)
  code=$(bash -c 'qemu-x86_64 -cpu "$1" "$2" >/dev/null 2>&1; echo $?' check-isa "$1" "$work/refused" 2>/dev/null)
  if [ "$code" -ne 132 ]; then
    echo "check-isa: qemu -cpu $1 ran $3 (exit $code), expected SIGILL" >&2
    exit 1
  fi
  echo "check-isa: qemu -cpu $1 stops $3 with SIGILL"
}
refuses Nehalem "vzeroupper" "vzeroupper"

# compare <what> <reference dir> <render dir> <bound>: the largest sample
# difference of the two processed demo renders, at most <bound>.
compare() {
  python3 - "$1" "$2/Solmerion-demo-processed.wav" "$3/Solmerion-demo-processed.wav" "$4" <<'PY'
import struct, sys
def samples(path):
    data = open(path, "rb").read()
    at = 12
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if kind == b"data":
            body = data[at + 8:at + 8 + size]
            return struct.unpack("<%df" % (len(body) // 4), body)
        at += 8 + size + (size & 1)
    sys.exit("check-isa: no data chunk in " + path)
what, bound = sys.argv[1], float(sys.argv[4])
reference, render = samples(sys.argv[2]), samples(sys.argv[3])
if len(reference) != len(render) or not reference:
    sys.exit("check-isa: the renders differ in length (%d, %d)" % (len(reference), len(render)))
worst = max(abs(a - b) for a, b in zip(reference, render))
print("check-isa: %s, largest difference %.3g" % (what, worst))
# Where the renders part (interleaved stereo at 48 kHz): the first block, a
# ramp's start or a later moment tell different causes apart.
if worst > bound:
    first = next(i for i, (a, b) in enumerate(zip(reference, render)) if abs(a - b) > bound)
    last = max(i for i, (a, b) in enumerate(zip(reference, render)) if abs(a - b) > bound)
    print("check-isa: they part from frame %d (%.3f s, channel %d) to frame %d (%.3f s)"
          % (first // 2, first / 2 / 48000.0, first % 2, last // 2, last / 2 / 48000.0))
sys.exit(0 if worst <= bound else "check-isa: the render differs by more than %g" % bound)
PY
}
# render <dir> <qemu cpu or "native"> [level]: the demo rendered with the
# VST3 host, on the emulated processor or capped at the level.
render() {
  mkdir -p "$work/$1"
  if [ "$2" = native ]; then
    SOLMERION_KERNEL_LEVEL="$3" "$host" "$bundle" --render "$work/$1" > "$work/$1.log"
  elif ! qemu-x86_64 -cpu "$2" "$host" "$bundle" --render "$work/$1" > "$work/$1.log" 2>&1; then
    cat "$work/$1.log" >&2
    echo "check-isa: the render under qemu -cpu $2 failed" >&2
    exit 1
  fi
}

# The SSE-only render runs beside the AVX2 processor's checks below (each
# about half of this script's time, on a core of its own where there are
# two); its report is shown after theirs.
sse_only() {
  render native native 6
  render emulated Nehalem
  compare "emulated SSE-only render matches the native level-6 render" "$work/native" "$work/emulated" 1e-6
}
sse_only > "$work/sse-only.log" 2>&1 & sse_only_pid=$!

# The kernel tests on a processor with AVX2 but no AVX-512.
tests="$dir/tests/dsp_tests"
[ -x "$tests" ] || { echo "check-isa: $tests not built" >&2; exit 1; }
refuses Haswell "vpxord %zmm0, %zmm0, %zmm0" "an EVEX instruction"
if ! qemu-x86_64 -cpu Haswell "$tests" --gtest_brief=1 --gtest_filter='*Kernel*.*' > "$work/haswell.log" 2>&1; then
  cat "$work/haswell.log" >&2
  echo "check-isa: the kernel tests under qemu -cpu Haswell failed" >&2
  exit 1
fi
echo "check-isa: the kernel tests pass under qemu -cpu Haswell ($(grep -o '[0-9]* tests from [0-9]* test suites ran' "$work/haswell.log"))"
modules="$dir/tests/modules_tests"
[ -x "$modules" ] || { echo "check-isa: $modules not built" >&2; exit 1; }
if ! qemu-x86_64 -cpu Haswell "$modules" --gtest_brief=1 --gtest_filter='TransientKernels.*' \
    > "$work/haswell-modules.log" 2>&1; then
  cat "$work/haswell-modules.log" >&2
  echo "check-isa: the transient kernel tests under qemu -cpu Haswell failed" >&2
  exit 1
fi
echo "check-isa: the transient kernel tests pass under qemu -cpu Haswell ($(grep -o '[0-9]* tests from [0-9]* test suites\? ran' "$work/haswell-modules.log"))"

# The module on that processor chooses the AVX2 builds by itself: its render
# is the native level-8 render to the bit, and the SSE render's within 1e-6.
render haswell Haswell
render level8 native 8
render level7 native 7
compare "render under qemu -cpu Haswell is the native level-8 (AVX2) render" "$work/level8" "$work/haswell" 0
compare "render under qemu -cpu Haswell matches the SSE (level-7) render" "$work/level7" "$work/haswell" 1e-6
sse_only_status=0
wait "$sse_only_pid" || sse_only_status=$?
sse_only_pid=""
cat "$work/sse-only.log"
exit "$sse_only_status"
