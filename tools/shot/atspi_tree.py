#!/usr/bin/python3
"""Prints the accessibility tree (AT-SPI) of a running program as screen
readers see it: one line per object, "role: name". With --expect FILE, also
checks that every line "role: name" of FILE occurs in the tree.

    atspi_tree.py <application name> [--expect FILE]
"""
import sys
import time

import pyatspi


def walk(obj, depth, out):
    try:
        role = obj.getRoleName()
        name = obj.name or ""
    except Exception:
        return
    out.append((depth, role, name))
    for i in range(obj.childCount):
        child = obj.getChildAtIndex(i)
        if child is not None:
            walk(child, depth + 1, out)


def find_app(name, timeout=20.0):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name:
                return app
        time.sleep(0.5)
    return None


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    app = find_app(sys.argv[1])
    if app is None:
        print("no application named %r on the accessibility bus" % sys.argv[1], file=sys.stderr)
        return 1
    tree = []
    walk(app, 0, tree)
    for depth, role, name in tree:
        print("%s%s: %s" % ("  " * depth, role, name))
    if len(sys.argv) == 4 and sys.argv[2] == "--expect":
        seen = {"%s: %s" % (role, name) for _, role, name in tree}
        with open(sys.argv[3], encoding="utf-8") as f:
            wanted = [line.rstrip("\n") for line in f if line.strip()]
        missing = [w for w in wanted if w not in seen]
        for m in missing:
            print("MISSING " + m, file=sys.stderr)
        print("%d of %d expected objects found" % (len(wanted) - len(missing), len(wanted)))
        return 1 if missing else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
