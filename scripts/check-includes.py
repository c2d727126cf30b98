#!/usr/bin/env python3
"""Checks the layer's includes: folders used only in the order of the
layers, and no circle between its units.

A unit is a header with its source (formkit/forms/form.h and form.cpp). A
unit may include the units of its own folder and of the folders before it
in LAYERS, never of one after it; and no unit may come back to itself
through what it includes. Each fault is printed once, and any fails.

    scripts/check-includes.py [ROOT]
"""

import os
import re
import sys

LAYERS = ["core", "resources", "threads", "controls", "forms", "application", "platform"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"formkit/([^"]+)"', re.MULTILINE)
SOURCES = (".h", ".cpp", ".h.in")


def unit_of(path):
    """formkit/forms/form.cpp -> forms/form"""
    for suffix in SOURCES:
        if path.endswith(suffix):
            return path[: -len(suffix)]
    return None


def read_units(layer_root):
    """Each unit with the units it includes."""
    units = {}
    for folder, _, names in os.walk(layer_root):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), layer_root)
            unit = unit_of(path)
            if unit is None:
                continue
            with open(os.path.join(layer_root, path), encoding="utf-8") as text:
                included = {unit_of(target) or target for target in INCLUDE.findall(text.read())}
            units.setdefault(unit, set()).update(included - {unit})
    return units


def layer_of(unit):
    folder = unit.split("/", 1)[0]
    return LAYERS.index(folder) if folder in LAYERS else None


def layer_faults(units):
    for unit, included in sorted(units.items()):
        if layer_of(unit) is None:
            yield f"formkit/{unit}: in no folder of the layers ({', '.join(LAYERS)})"
            continue
        for target in sorted(included):
            if layer_of(target) is not None and layer_of(target) > layer_of(unit):
                yield f"formkit/{unit} includes formkit/{target}: {target.split('/')[0]} comes after " \
                      f"{unit.split('/')[0]}"


def circles(units):
    """Each circle once, as the units along it from its least one."""
    found = set()
    state = {}  # unit -> "open" while on the path, "done" once explored
    path = []

    def visit(unit):
        state[unit] = "open"
        path.append(unit)
        for target in sorted(units.get(unit, ())):
            if state.get(target) == "open":
                circle = path[path.index(target):]
                least = circle.index(min(circle))
                found.add(tuple(circle[least:] + circle[:least]))
            elif target not in state:
                visit(target)
        path.pop()
        state[unit] = "done"

    for unit in sorted(units):
        if unit not in state:
            visit(unit)
    for circle in sorted(found):
        yield "include circle: " + " -> ".join(f"formkit/{unit}" for unit in circle + (circle[0],))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    units = read_units(os.path.join(root, "formkit"))
    faults = list(layer_faults(units)) + list(circles(units))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
