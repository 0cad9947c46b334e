#!/usr/bin/env python3
"""Checks that the folders include each other only the way docs/architecture.md allows.

Every quoted include names a file by its path from the root; its first folder is the unit it belongs to. A file
may include its own unit and the units the table below allows for it. Tests, shared test fakes (testing/) and fuzz
targets may also include the units of their folder's TEST_EXTRA entry. The production includes must form no cycle
between folders, and each folder's `tess_module(... DEPS ...)` must name exactly the system folders its library
code includes (TEST_DEPS: what only its tests add).

Usage: check_layering.py [ROOT]   (exit 1 and one line per fault when the tree breaks a rule)
"""

import os
import re
import sys

# The order of this table is the layering: a folder may include only folders listed before it, as allowed.
ALLOWED = {
    "platform": [],
    "framework": ["platform"],
    "contracts": ["platform", "framework"],
    "data": ["platform", "framework", "contracts"],
    "carving": ["platform", "framework", "contracts", "data"],
    "ui": ["platform", "framework", "contracts"],
    "screens": ["platform", "framework", "contracts", "data", "ui"],
    "levels": ["platform", "framework", "contracts", "data", "carving", "ui", "screens"],
    "services": ["platform", "framework", "contracts", "data", "ui", "screens"],
    "ads": ["platform", "framework", "contracts", "data", "ui", "screens", "levels", "services"],
    "gameplay": ["platform", "framework", "contracts", "data", "carving", "ui", "screens", "levels", "services",
                 "ads"],
    "template": ["platform", "framework", "contracts", "data", "carving", "ui", "screens", "levels", "services",
                 "ads"],
    "app": ["platform", "framework", "contracts", "data", "carving", "ui", "screens", "levels", "services", "ads",
            "gameplay", "template"],
    "bench": ["platform", "framework", "contracts", "data", "carving", "ui", "screens", "levels", "services", "ads",
              "gameplay", "template"],
}

# What tests may reach beyond their folder's own allowance (none so far: tests follow their folder's row).
TEST_EXTRA = {}

# Folders whose targets are declared by tess_module and whose DEPS are checked.
MODULES = [unit for unit in ALLOWED if unit not in ("app", "bench")]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)
MODULE = re.compile(r"tess_module\(\s*(\w+)(.*?)\)", re.DOTALL)


def is_test_file(relative):
    parts = relative.split("/")
    return relative.endswith("_test.cpp") or "testing" in parts[:-1] or "fuzz" in parts[:-1]


def source_files(root):
    skip = {".git", ".cache"}
    for folder, dirs, files in os.walk(root):
        dirs[:] = sorted(d for d in dirs if d not in skip and not d.startswith("build"))
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, root).replace(os.sep, "/")


def find_cycle(edges):
    """One cycle of the folder graph as a list of folders, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def declared_deps(root, unit):
    path = os.path.join(root, unit, "CMakeLists.txt")
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"#.*", "", f.read())
    match = MODULE.search(text)
    if not match:
        return None
    deps, test_deps, current = set(), set(), None
    for word in match.group(2).split():
        if word in ("DEPS", "TEST_DEPS"):
            current = word
        elif word in ALLOWED and current == "DEPS":
            deps.add(word)
        elif word in ALLOWED and current == "TEST_DEPS":
            test_deps.add(word)
    return deps, test_deps


def check(root):
    faults = []
    table_cycle = find_cycle({unit: set(allowed) for unit, allowed in ALLOWED.items()})
    if table_cycle:
        faults.append("the allowed table has a cycle: " + " -> ".join(table_cycle))

    library_edges = {}
    used = {unit: set() for unit in ALLOWED}
    used_by_tests = {unit: set() for unit in ALLOWED}
    for relative in source_files(root):
        unit = relative.split("/")[0]
        if unit not in ALLOWED:
            if "/" in relative:
                faults.append(f"{relative}: folder '{unit}' is not in the layering table")
            continue
        test = is_test_file(relative)
        allowed = set(ALLOWED[unit]) | {unit}
        if test:
            allowed |= set(TEST_EXTRA.get(unit, ()))
        with open(os.path.join(root, relative), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for line_number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match or "/" not in match.group(1):
                continue
            target = match.group(1).split("/")[0]
            if target not in ALLOWED:
                continue
            if target not in allowed:
                faults.append(f"{relative}:{line_number}: '{unit}' may not include '{match.group(1)}'")
                continue
            if target == unit:
                continue
            (used_by_tests if test else used)[unit].add(target)
            if not test:
                library_edges.setdefault(unit, set()).add(target)

    cycle = find_cycle(library_edges)
    if cycle:
        faults.append("folder cycle: " + " -> ".join(cycle))

    for unit in MODULES:
        declared = declared_deps(root, unit)
        if declared is None:
            continue
        deps, test_deps = declared
        for missing in sorted(used[unit] - deps):
            faults.append(f"{unit}/CMakeLists.txt: DEPS lacks '{missing}', which its code includes")
        for extra in sorted(deps - used[unit]):
            faults.append(f"{unit}/CMakeLists.txt: DEPS names '{extra}', which its code does not include")
        for missing in sorted(used_by_tests[unit] - deps - test_deps):
            faults.append(f"{unit}/CMakeLists.txt: TEST_DEPS lacks '{missing}', which its tests include")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    faults = check(os.path.abspath(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} fault(s); the allowed includes are in docs/architecture.md")
        return 1
    print("layering: every include follows the table, no folder cycle, DEPS exact")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
