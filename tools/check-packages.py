#!/usr/bin/env python3
"""Every file the build and its programs need from outside the checkout
comes from a package that tools/install-deps.sh installs.

   tools/check-packages.py [--source DIR] [--packages "NAME ..."] [--provides FILE] BUILD_DIR

The files, from the finished build tree:
- the headers the compiler read (ninja's dependency records);
- the programs and libraries the build's commands name (the compiler, its
  launcher, cmake, the generators' interpreter, the libraries on the link
  lines), and what the compiler driver itself links into each kind of
  program (a link of an empty program with the build's sanitizer and
  linker flags, traced: start files, the C++ and sanitizer runtimes);
- the shared libraries each built program and module loads (ldd), and the
  libraries the code opens by name at run time (the "libX.so.N" names and
  absolute "/....so" paths written in the sources), with theirs;
- what the tests and scripts start or read: install-deps.sh's table
  (`--provides`: a package, one file of it, the tests or scripts that need
  it), each file there and held by that package or one it pulls in.

Each file is mapped to the Debian package that holds it (dpkg's file
lists; along a symbolic link every package on the way counts), and each
package must be what a fresh Debian machine has after installing the list:
Debian's required packages and what apt installs for the list from
nothing (a simulated install with no package installed: apt's own choice
of the first alternative and of a provider, never every alternative), not
this machine's installed set (a package that is merely present here does
not count). A package outside that set, or a file no package holds, fails
the check with the file and what needed it.

The list is tools/install-deps.sh's (`--list`) unless --packages gives
one, the table its `--provides` unless --provides gives a file of such
rows; the source folder is the build's own (CMakeCache.txt) unless
--source gives it. About fifteen seconds on the whole tree, most of it
apt's simulated install.
"""
import argparse
import concurrent.futures
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
# A name the code opens with dlopen: a versioned shared-object name, or an
# absolute path of a shared object.
OPENED_NAME = re.compile(r'"((?:/[^"\s]*/)?lib[^"\s/]*\.so(?:\.[0-9]+)+|/[^"\s]*\.so)"')
SOURCE_ENDINGS = (".c", ".cc", ".cpp", ".h", ".hpp", ".inc")
DRIVER = re.compile(r"^(?:x86_64-linux-gnu-)?(?:c\+\+|g\+\+|gcc|cc|clang\+\+|clang)(?:-[0-9.]+)?$")
# The link flags that change what the compiler driver links in.
RUNTIME_FLAG = re.compile(r"^-(?:fsanitize=|fuse-ld=|static|shared$|pthread$|nostdlib|nodefaultlibs$|rtlib=|stdlib=|m32$|m64$)")
LIBRARY_DIRS = ["/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu", "/usr/lib", "/lib"]
MERGED = ("/bin/", "/sbin/", "/lib/", "/lib32/", "/lib64/", "/libx32/")


def run(command, cwd=None, env=None):
    return subprocess.run(command, cwd=cwd, env=env, capture_output=True, text=True, errors="replace")


class Needs:
    """The files needed from outside the checkout, each with what needed it
    (the first reason found)."""

    def __init__(self, inside):
        self.inside = [os.path.join(os.path.realpath(p), "") for p in inside]
        self.files = {}

    def add(self, path, reason):
        path = os.path.normpath(path)
        if any(os.path.realpath(path).startswith(p) or path.startswith(p) for p in self.inside):
            return
        self.files.setdefault(path, reason)


def cmake_cache(build):
    values = {}
    try:
        with open(os.path.join(build, "CMakeCache.txt"), errors="replace") as cache:
            for line in cache:
                name, _, value = line.rstrip("\n").partition("=")
                if value:
                    values[name.split(":")[0]] = value
    except OSError:
        pass
    return values


def package_list(args):
    if args.packages is not None:
        return args.packages.split()
    listed = run(["bash", os.path.join(HERE, "install-deps.sh"), "--list"])
    if listed.returncode != 0:
        sys.exit("check-packages: tools/install-deps.sh --list failed: " + listed.stderr.strip())
    return listed.stdout.split()


def required_packages():
    """Debian's required and essential packages in apt's lists: what every
    Debian machine holds before anything is installed."""
    answer = run(["apt-cache", "dumpavail"])
    names = set()
    package = None
    for line in answer.stdout.splitlines():
        if line.startswith("Package: "):
            package = line[len("Package: "):].strip()
        elif package and (line == "Priority: required" or line == "Essential: yes"):
            names.add(package)
    return names


def pulled_in(packages):
    """What a fresh machine holds once apt has installed the list: the
    required packages and each package of apt's simulated install of the
    list on a machine with nothing installed (no recommends, as
    install-deps.sh installs). The required packages stay out of the
    simulation (they would double its time); what they pull in beyond
    themselves counts only where the list pulls it in too."""
    # apt's cache of the lists for a machine with nothing installed, kept
    # in the user's cache folder: apt checks it against the lists and the
    # (empty) status and builds it again when either changed, and a kept
    # one saves about a second of each check.
    cache = os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache"),
                         "solmerion", "check-packages")
    kept = []
    try:
        os.makedirs(cache, exist_ok=True)
        kept = ["-o", "Dir::Cache::pkgcache=" + os.path.join(cache, "pkgcache.bin"),
                "-o", "Dir::Cache::srcpkgcache=" + os.path.join(cache, "srcpkgcache.bin")]
    except OSError:
        pass
    with concurrent.futures.ThreadPoolExecutor(max_workers=1) as pool:
        required_future = pool.submit(required_packages)
        answer = run(["apt-get", "--simulate", "-o", "Dir::State::status=/dev/null", "-o", "Debug::NoLocking=1", *kept,
                      "-o", "APT::Install-Recommends=false", "-o", "APT::Install-Suggests=false", "install", *packages])
        required = required_future.result()
    unknown = re.findall(r"Unable to locate package (\S+)", answer.stderr) + \
        re.findall(r"Package '?([^' ]+)'? has no installation candidate", answer.stderr)
    if unknown:
        sys.exit("check-packages: apt's package lists hold no " + ", ".join(sorted(set(unknown))) +
                 " (run apt-get update, or mend the name in tools/install-deps.sh)")
    if answer.returncode != 0:
        sys.exit("check-packages: apt cannot install the list on a fresh machine: " + answer.stderr.strip())
    names = set(required)
    for line in answer.stdout.splitlines():
        if line.startswith("Inst "):
            names.add(line.split()[1].split(":")[0])
    return names


def provided_rows(args):
    """install-deps.sh's table (or the --provides file): (package, file,
    the tests or scripts that need it) a row; # starts a comment."""
    if args.provides is not None:
        with open(args.provides) as f:
            text = f.read()
    else:
        listed = run(["bash", os.path.join(HERE, "install-deps.sh"), "--provides"])
        if listed.returncode != 0:
            sys.exit("check-packages: tools/install-deps.sh --provides failed: " + listed.stderr.strip())
        text = listed.stdout
    rows = []
    for line in text.splitlines():
        words = line.split("#")[0].split()
        if not words:
            continue
        if len(words) != 3:
            sys.exit("check-packages: a row of the table is not \"package file users\": " + line.strip())
        rows.append((words[0], words[1], words[2].split(",")))
    return rows


def depends_graph(packages):
    """Each package's dependencies (every alternative and provider) as
    apt's lists give them, for the packages and all they reach."""
    if not packages:
        return {}
    answer = run(["apt-cache", "depends", "--recurse", "--no-recommends", "--no-suggests", "--no-conflicts",
                  "--no-breaks", "--no-replaces", "--no-enhances", *packages])
    graph = {}
    current = None
    for line in answer.stdout.splitlines():
        if line and not line[0].isspace():
            current = graph.setdefault(line.strip().strip("<>").split(":")[0], set())
        elif current is not None:
            name = line.split(":", 1)[-1].strip().strip("<>").split(":")[0]
            if name:
                current.add(name)
    return graph


def reached(graph, start):
    seen = {start}
    stack = [start]
    while stack:
        for name in graph.get(stack.pop(), ()):
            if name not in seen:
                seen.add(name)
                stack.append(name)
    return seen


def provided_files(rows, source, needs, problems):
    """The files of the table's rows, each with what needs it; a file that
    is not here, or a row naming a test or script the checkout lacks, is a
    problem."""
    for package, path, users in rows:
        absent = [u for u in users if not os.path.exists(os.path.join(source, u))]
        if absent:
            problems.append("the table's row of " + path + " names " + ", ".join(absent) + ", not in the checkout")
        reason = "what " + ", ".join(users) + " start or read, of " + package
        if not os.path.exists(path):
            problems.append(path + " (" + reason + ") is missing on this machine: install " + package)
            continue
        needs.add(path, reason)


def header_files(build, needs):
    answer = run(["ninja", "-C", build, "-t", "deps"])
    if answer.returncode != 0:
        sys.exit("check-packages: ninja -t deps failed in " + build + ": " + answer.stderr.strip())
    for line in set(answer.stdout.splitlines()):
        if line.startswith("    "):
            needs.add(os.path.join(build, line.strip()), "a header the build read")


def command_files(build, needs):
    """The files the build's commands name, and one traced link of an empty
    program for each driver and set of runtime flags the links use."""
    answer = run(["ninja", "-C", build, "-t", "commands"])
    if answer.returncode != 0:
        sys.exit("check-packages: ninja -t commands failed in " + build + ": " + answer.stderr.strip())
    links = set()
    named = set()
    for line in set(answer.stdout.splitlines()):
        for segment in re.split(r"&&|;|\|\|", line):
            words = [w.strip("'\"") for w in segment.split()]
            while words and re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", words[0]):
                words.pop(0)
            if not words:
                continue
            if not words[0].startswith("/"):
                found = shutil.which(words[0])
                if found:
                    named.add(found)
            for word in words:
                if word.startswith("/"):
                    named.add(word)
                elif word.startswith("-l") and len(word) > 2:
                    named.add("-l" + word[2:])
            driver = next((w for w in words[:3] if DRIVER.match(os.path.basename(w))), None)
            if driver and "-o" in words and "-c" not in words and "-E" not in words:
                links.add((driver, tuple(sorted({w for w in words if RUNTIME_FLAG.match(w)}))))
    for word in named:
        if word.startswith("-l"):
            library = next((path for folder in LIBRARY_DIRS for ending in (".so", ".a")
                            for path in [os.path.join(folder, "lib" + word[2:] + ending)] if os.path.exists(path)),
                           None)
            if library:
                needs.add(library, "linked by the build (" + word + ")")
        elif os.path.isfile(word):
            needs.add(word, "named in the build's commands")
    with tempfile.TemporaryDirectory() as scratch:
        # A program has a main; a fuzz target or a shared object only the
        # fuzzer's entry (libFuzzer brings its own main).
        with open(os.path.join(scratch, "main.cpp"), "w") as f:
            f.write("int main() { return 0; }\n")
        with open(os.path.join(scratch, "entry.cpp"), "w") as f:
            f.write("extern \"C\" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n")

        def trace(numbered):
            number, (driver, flags) = numbered
            entry_only = "-shared" in flags or any(f.startswith("-fsanitize=") and "fuzzer" in f for f in flags)
            command = [driver, "-v", "entry.cpp" if entry_only else "main.cpp", *flags, "-Wl,--trace",
                       "-o", "out" + str(number)]
            # The driver's own temporary objects in the scratch folder too.
            return (driver, flags), run(command, cwd=scratch, env=dict(os.environ, TMPDIR=scratch))

        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            for (driver, flags), answer in pool.map(trace, enumerate(sorted(links))):
                what = " ".join([os.path.basename(driver), *flags])
                if answer.returncode != 0:
                    sys.exit("check-packages: the traced link failed (" + what + "): " + answer.stderr.strip())
                # The linker's trace names each file it read; the driver's
                # -v names the programs it ran (the compiler proper, the
                # assembler, the linker driver), one line each.
                for line in answer.stdout.splitlines():
                    line = re.sub(r"\(.*\)$", "", line.strip())
                    if line.startswith("/") and not line.startswith(scratch):
                        needs.add(line, "linked in by " + what)
                for line in answer.stderr.splitlines():
                    if line.startswith(" "):
                        ran = line.split()[0].strip('"')
                        ran = ran if ran.startswith("/") else shutil.which(ran)
                        if ran and os.path.isfile(ran):
                            needs.add(ran, "run by " + what)
                linker = next((f[len("-fuse-ld="):] for f in flags if f.startswith("-fuse-ld=")), None)
                linker = shutil.which("ld." + linker if linker else "ld")
                if linker:
                    needs.add(linker, "the linker of " + what)


def elf_files(build):
    found = []
    for folder, dirs, files in os.walk(build):
        dirs[:] = [d for d in dirs if d != "CMakeFiles"]
        for name in files:
            path = os.path.join(folder, name)
            if os.path.islink(path) or not (os.access(path, os.X_OK) or ".so" in name):
                continue
            try:
                with open(path, "rb") as f:
                    head = f.read(18)
            except OSError:
                continue
            # ELF, of type executable or shared object (not an object file).
            if head[:4] == b"\x7fELF" and head[16] in (2, 3):
                found.append(path)
    return found


def opened_names(source):
    """(name, file) of each library the code opens by name."""
    found = []
    for folder, dirs, files in os.walk(source):
        dirs[:] = [d for d in dirs if not d.startswith(".") and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt"))]
        for name in files:
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(folder, name)
            with open(path, errors="replace") as f:
                for match in OPENED_NAME.finditer(f.read()):
                    found.append((match.group(1), os.path.relpath(path, source)))
    return found


def loader_cache():
    names = {}
    for ldconfig in ("/usr/sbin/ldconfig", "/sbin/ldconfig"):
        if os.path.exists(ldconfig):
            for line in run([ldconfig, "-p"]).stdout.splitlines():
                match = re.match(r"^\s+(\S+) \((.*x86-64.*)\) => (\S+)$", line)
                if match:
                    names.setdefault(match.group(1), match.group(3))
            break
    return names


def loaded_files(build, source, needs, problems):
    """The shared libraries the built programs load, and those the code
    opens by name with what they load."""
    programs = [(path, "loaded by " + os.path.relpath(path, build)) for path in elf_files(build)]
    cache = loader_cache()
    for name, where in opened_names(source):
        if name.startswith("/"):
            # A path that is not here is text, not a library the code opens
            # (a test's made-up path).
            if os.path.exists(name):
                programs.append((name, "opened as " + name + " in " + where))
                needs.add(name, "opened as " + name + " in " + where)
            continue
        path = cache.get(name)
        if path is None:
            problems.append(name + " (opened by name in " + where + ") is on no library path of this machine")
            continue
        programs.append((path, "opened as " + name + " in " + where))
        needs.add(path, "opened as " + name + " in " + where)

    def ldd(program):
        return program, run(["ldd", program[0]])

    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        for (path, reason), answer in pool.map(ldd, programs):
            for line in answer.stdout.splitlines():
                match = re.match(r"^\s*(\S+) => not found", line)
                if match:
                    problems.append(match.group(1) + " (" + reason + ") is not found")
                    continue
                match = re.match(r"^\s*(?:\S+ => )?(/\S+) \(0x", line)
                if match:
                    needs.add(match.group(1), reason)


def link_chain(path):
    """The path and each file its symbolic links lead to, in order."""
    chain = [path]
    while os.path.islink(chain[-1]) and len(chain) < 32:
        chain.append(os.path.normpath(os.path.join(os.path.dirname(chain[-1]), os.readlink(chain[-1]))))
    return chain


def spellings(path):
    """The names dpkg may have recorded a file under: as given, through its
    folder's real path, and either side of the merged /usr."""
    names = {path, os.path.join(os.path.realpath(os.path.dirname(path)), os.path.basename(path))}
    for name in list(names):
        if name.startswith(MERGED):
            names.add("/usr" + name)
        elif name.startswith("/usr") and name[4:].startswith(MERGED):
            names.add(name[4:])
    return names


def owners(paths):
    """The packages dpkg's file lists give for each spelling asked for."""
    wanted = set(paths)
    found = {}
    for listing in glob.glob("/var/lib/dpkg/info/*.list"):
        package = os.path.basename(listing)[:-len(".list")].split(":")[0]
        with open(listing, errors="replace") as f:
            for line in f:
                line = line.rstrip("\n")
                if line in wanted:
                    found.setdefault(line, set()).add(package)
    return found


def main():
    parser = argparse.ArgumentParser(description="Checks that tools/install-deps.sh installs what the build needs.")
    parser.add_argument("build")
    parser.add_argument("--source", help="the checkout (default: the build's)")
    parser.add_argument("--packages", help="package names separated by spaces, in place of install-deps.sh's list")
    parser.add_argument("--provides", help="a file of rows \"package file users\", in place of install-deps.sh's table")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    source = os.path.abspath(args.source or cmake_cache(build).get("CMAKE_HOME_DIRECTORY") or os.path.dirname(HERE))
    rows = provided_rows(args)
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        allowed_future = pool.submit(pulled_in, package_list(args))
        graph_future = pool.submit(depends_graph, sorted({package for package, _, _ in rows}))

        needs = Needs([source, build])
        problems = []
        header_files(build, needs)
        command_files(build, needs)
        loaded_files(build, source, needs, problems)
        provided_files(rows, source, needs, problems)
        allowed = allowed_future.result()
        graph = graph_future.result()

    chains = {path: link_chain(path) for path in needs.files}
    spelled = {step: spellings(step) for chain in chains.values() for step in chain}
    recorded = owners(set().union(*spelled.values()) if spelled else set())
    # Each row's file is its package's, or one that package pulls in.
    for package, path, _ in rows:
        if path not in chains:
            continue
        holders = set().union(*(recorded.get(name, set()) for step in chains[path] for name in spelled[step]))
        if holders and not holders & reached(graph, package):
            problems.append("the table gives " + path + " to " + package + ", but " + ", ".join(sorted(holders)) +
                            " holds it, which " + package + " does not pull in")
    missing = {}
    for path, chain in sorted(chains.items()):
        for step in chain:
            holders = set().union(*(recorded.get(name, set()) for name in spelled[step]))
            if not holders:
                # A link no package holds is made by a package's scripts
                # (alternatives, the loader's links); a file must be held.
                if not os.path.islink(step) and os.path.exists(step):
                    problems.append(step + " (" + needs.files[path] + ") belongs to no Debian package")
                continue
            if not holders & allowed:
                for package in sorted(holders):
                    missing.setdefault(package, []).append((step, needs.files[path]))
    for package, files in sorted(missing.items()):
        shown = "; ".join(f"{file} ({reason})" for file, reason in files[:3])
        more = f"; and {len(files) - 3} more" if len(files) > 3 else ""
        problems.append(f"{package} is neither in tools/install-deps.sh's list nor pulled in by it: {shown}{more}")
    for problem in problems:
        print("check-packages: " + problem)
    if problems:
        return 1
    print(f"check-packages: the {len(needs.files)} files the build needs from outside the checkout come from "
          f"packages tools/install-deps.sh installs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
