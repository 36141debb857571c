#!/usr/bin/env python3
"""The library order, checked on the sources.

   tools/check-includes.py [checkout]

Each library links only the libraries before it (the order is CMake's:
the add_subdirectory order of the top CMakeLists.txt and of the folders it
adds). A library may still include a header of a later library when that
header is a narrow interface that needs none of the later library's code
(a header-only seam the later library or the product fills in); such
headers are listed by the including library in its folder's README.md,
under "## May include", as `path/to/Header.h` (or a folder `path/` for
every header in it). Any other include of a later library's header is
reported with its file and line.

Every library folder and every top-level folder has a README.md. The
list of libraries in the checkout's README.md (the table whose first
column names each library in backticks) must be CMake's list, in its order.
"""
import os
import re
import sys

root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
SUBDIR = re.compile(r"^\s*add_subdirectory\(\s*([^\s)]+)", re.M)
LIBRARY = re.compile(r"^\s*solmerion_library\(\s*([A-Za-z0-9_]+)", re.M)
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_ENDINGS = (".h", ".cpp", ".hpp", ".inc", ".c")


def strip_comments(text):
    return re.sub(r"#[^\n]*", "", text)


def libraries_in_order():
    """(name, folder) of every library, in the order CMake adds them."""
    found = []

    def visit(folder):
        path = os.path.join(root, folder, "CMakeLists.txt")
        if not os.path.isfile(path):
            return
        text = strip_comments(open(path, encoding="utf-8").read())
        # A library's own call and the folders it adds, in the order written.
        events = [(m.start(), "lib", m.group(1)) for m in LIBRARY.finditer(text)]
        events += [(m.start(), "dir", m.group(1)) for m in SUBDIR.finditer(text)]
        for _, kind, value in sorted(events):
            if kind == "lib":
                if value not in [n for n, _ in found]:
                    found.append((value, folder))
            else:
                visit(os.path.normpath(os.path.join(folder, value)) if folder else value)

    visit("")
    return found


def module_sources():
    """The files a plug-in module is built from (cmake/PluginModule.cmake):
    the module links every library, so they belong to none."""
    found = set()
    for base, dirs, files in os.walk(root):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build"))]
        if "CMakeLists.txt" not in files:
            continue
        text = strip_comments(open(os.path.join(base, "CMakeLists.txt"), encoding="utf-8").read())
        folder = os.path.relpath(base, root)
        for call in re.findall(r"solmerion_plugin_module\(([^)]*)\)", text):
            for name in re.findall(r"\$\{CMAKE_CURRENT_SOURCE_DIR\}/(\S+)", call):
                found.add(os.path.normpath(os.path.join(folder, name)))
    return found


def folder_rules(folder):
    """A sub-folder's own fence: the folders its README.md names under
    "## Must not include", and the headers of them it lists under
    "## May include" all the same."""
    path = os.path.join(root, folder, "README.md")
    fenced, allowed, section = [], [], None
    for line in open(path, encoding="utf-8"):
        if line.startswith("## "):
            section = line.strip().lower()
        elif section == "## must not include":
            fenced += re.findall(r"`([^`\s]+/)`", line)
        elif section == "## may include":
            allowed += re.findall(r"`([^`\s]+)`", line)
    return fenced, allowed


def library_of(path, folders):
    """The library whose folder holds path most closely, or None."""
    best = None
    for index, folder in enumerate(folders):
        if path.startswith(folder + "/") and (best is None or len(folder) > len(folders[best])):
            best = index
    return best


def allowed_headers(folder):
    """The later libraries' headers that folder's README lists as allowed."""
    path = os.path.join(root, folder, "README.md")
    allowed = []
    if not os.path.isfile(path):
        return allowed
    section = False
    for line in open(path, encoding="utf-8"):
        if line.startswith("## "):
            section = line.strip().lower() == "## may include"
        elif section:
            allowed += re.findall(r"`([^`\s]+)`", line)
    return allowed


def main():
    libraries = libraries_in_order()
    names = [n for n, _ in libraries]
    folders = [f for _, f in libraries]
    errors = []
    allowed = {f: allowed_headers(f) for f in folders}
    module = module_sources()
    # Sub-folders inside a library that keep a fence of their own.
    fences = {}
    for folder in folders:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            sub = os.path.relpath(base, root)
            if sub != folder and "README.md" in files:
                fenced, listed = folder_rules(sub)
                if fenced:
                    fences[sub] = (fenced, listed)
    for index, folder in enumerate(folders):
        if not os.path.isfile(os.path.join(root, folder, "README.md")):
            errors.append(f"{folder}/: no README.md (library {names[index]})")
    # Every top-level folder says what it holds too (build trees aside).
    for name in sorted(os.listdir(root)):
        if name.startswith((".", "build")) or not os.path.isdir(os.path.join(root, name)):
            continue
        if not os.path.isfile(os.path.join(root, name, "README.md")):
            errors.append(f"{name}/: no README.md")
    sources = set()
    for folder in folders:
        for base, dirs, files in os.walk(os.path.join(root, folder)):
            dirs[:] = [d for d in dirs if d != "data"]
            sources.update(os.path.relpath(os.path.join(base, n), root) for n in files if n.endswith(SOURCE_ENDINGS))
    for path in sorted(sources):
        own = library_of(path, folders)
        if own is None or path in module:
            continue
        fence = fences.get(os.path.dirname(path))
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = match.group(1)
                if fence and any(header.startswith(f) for f in fence[0]) and header not in fence[1]:
                    errors.append(f"{path}:{number}: includes \"{header}\", which "
                                  f"{os.path.dirname(path)}/README.md fences off and does not list "
                                  f"under \"## May include\"")
                    continue
                other = library_of(header, folders)
                if other is None or other <= own:
                    continue
                listed = allowed[folders[own]]
                if any(header == a or (a.endswith("/") and header.startswith(a)) for a in listed):
                    continue
                errors.append(f"{path}:{number}: includes \"{header}\" of the later library "
                              f"{names[other]} ({folders[other]}/), not listed under "
                              f"\"## May include\" in {folders[own]}/README.md")
    # The README's table of libraries against CMake's order.
    readme = open(os.path.join(root, "README.md"), encoding="utf-8").read()
    listed = re.findall(r"^\|\s*`([A-Za-z0-9_]+)`\s*\|", readme, re.M)
    if listed != names:
        errors.append("README.md: the table of libraries (" + ", ".join(listed) + ") is not CMake's list in its order ("
                      + ", ".join(names) + ")")
    for error in errors:
        print("check-includes: " + error)
    if errors:
        print(f"check-includes: {len(errors)} problem(s)")
        return 1
    print(f"check-includes: {len(names)} libraries in order, no include of a later library beyond the listed headers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
