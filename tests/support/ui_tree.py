#!/usr/bin/python3
"""Looks into a running program's accessibility tree, the way a screen reader does.

The end-to-end tests find the editor's controls by what a user reads beside them (a box's label,
a check box's caption, a group's title) instead of by position. This script answers one question
per run on standard output:

  ui_tree.py find --pid PID --name NAME [--role ROLE] [--within GROUP]
      The first showing control of that process with that accessible name (and role), else the
      first hidden one. --within keeps to the controls inside the group box with that title.
      Prints key=value lines: x, y, width, height (screen coordinates), showing (0/1), checked
      (0/1, or - for a control that cannot be checked), role, name, hastext (0/1) and last
      text=, whose value runs to the end of the output. Exit status 1 when nothing matches.
  ui_tree.py dump --pid PID
      Every node with its role, name and extents, one line each (for a person debugging a test).

The session bus (DBUS_SESSION_BUS_ADDRESS) must be the one the program runs on, and the program
must expose its tree (Qt: QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1).
"""
import argparse
import sys

import pyatspi

# Controls inside closed tab pages and collapsed groups are in the tree too; a user can reach
# only the showing ones.
MAX_DEPTH = 40


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(node, depth=0, inside=(), showing_only=False):
    """Yields (node, titles of the containers around it) depth first. With showing_only, the
    parts of the tree that do not show (closed tab pages, closed combo box lists: thousands of
    catalog entries) are not entered; a showing control has only showing containers."""
    if node is None or depth > MAX_DEPTH:
        return
    if showing_only and depth > 0 and not is_showing(node):
        return
    yield node, inside
    try:
        count = node.childCount
    except Exception:
        return
    name = safe_name(node)
    role = safe_role(node)
    # A combo box's entries (hundreds in a catalog selector) are reached with keys, not found
    # by name; walking them would make every search over a page of selectors take minutes.
    if role == "combo box":
        return
    here = inside + ((role, name),) if name else inside
    for index in range(count):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1, here, showing_only)


def safe_name(node):
    try:
        return node.name or ""
    except Exception:
        return ""


def safe_role(node):
    try:
        return node.getRoleName()
    except Exception:
        return ""


def is_showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def describe(node):
    info = {"name": safe_name(node), "role": safe_role(node), "showing": is_showing(node)}
    try:
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        info.update(x=extents.x, y=extents.y, width=extents.width, height=extents.height)
    except Exception:
        info.update(x=-1, y=-1, width=0, height=0)
    try:
        text = node.queryText()
        info["text"] = text.getText(0, text.characterCount)
    except Exception:
        info["text"] = None
    try:
        states = node.getState()
        checkable = states.contains(pyatspi.STATE_CHECKABLE) or safe_role(node) == "check box"
        info["checked"] = states.contains(pyatspi.STATE_CHECKED) if checkable else None
    except Exception:
        info["checked"] = None
    return info


def safe_description(node):
    try:
        return node.description or ""
    except Exception:
        return ""


def names_of(node):
    """The node's name, and for a combo box also its description: on Linux Qt reports a
    combo box's current entry as its name, so a selector keeps what it is in its description."""
    names = [safe_name(node)]
    if safe_role(node) == "combo box":
        names.append(safe_description(node))
    return names


def find(args):
    app = application_of(args.pid)
    if app is None:
        return None

    def matches(node, inside):
        if args.name not in names_of(node):
            return False
        if args.role and safe_role(node) != args.role:
            return False
        return not args.within or args.within in [title for _, title in inside]

    # The showing part of the tree first: the same first showing match as a whole walk finds,
    # at the cost of the page on screen only.
    for node, inside in walk(app, showing_only=True):
        if matches(node, inside) and is_showing(node):
            return describe(node)
    for node, inside in walk(app):
        if matches(node, inside):
            return describe(node)
    return None


def dump(args):
    app = application_of(args.pid)
    if app is None:
        return 1
    for node, inside in walk(app):
        info = describe(node)
        print("%s%s %r [%d,%d %dx%d]%s" % ("  " * len(inside), info["role"], info["name"],
                                         info["x"], info["y"], info["width"], info["height"],
                                         "" if info["showing"] else " hidden"))
    return 0


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    finder = sub.add_parser("find")
    finder.add_argument("--pid", type=int, required=True)
    finder.add_argument("--name", required=True)
    finder.add_argument("--role")
    finder.add_argument("--within")
    dumper = sub.add_parser("dump")
    dumper.add_argument("--pid", type=int, required=True)
    args = parser.parse_args()
    if args.command == "dump":
        return dump(args)
    found = find(args)
    if found is None:
        return 1
    checked = found["checked"]
    text = found["text"]
    for key in ("x", "y", "width", "height"):
        print("%s=%d" % (key, found[key]))
    print("showing=%d" % found["showing"])
    print("checked=%s" % ("-" if checked is None else int(checked)))
    print("role=%s" % found["role"].replace("\n", " "))
    print("name=%s" % found["name"].replace("\n", " "))
    print("hastext=%d" % (text is not None))
    sys.stdout.write("text=%s" % (text or ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
