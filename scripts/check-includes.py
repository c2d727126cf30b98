#!/usr/bin/env python3
"""Checks the layer's includes: folders used only in the order of the
layers, and no circle between its units.

A unit is a header with its source (formkit/forms/form.h and form.cpp). A
unit may include the units of its own folder and of the folders before it
in LAYERS, never of one after it; and no unit may come back to itself
through what it includes. A unit may not name a class of a later folder in
a forward declaration either: that is a use of the later folder all the
same, which only hides it from the includes. Each fault is printed once,
and any fails.

    scripts/check-includes.py [ROOT]
"""

import os
import re
import sys

LAYERS = ["core", "resources", "threads", "controls", "forms", "application", "windowing", "desktop"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"formkit/([^"]+)"', re.MULTILINE)
# "class TForm;" on a line of its own, and a class's definition: its name
# followed, after any "final" and base list, by its body.
DECLARATION = re.compile(r"^\s*(?:class|struct)\s+(\w+)\s*;", re.MULTILINE)
DEFINITION = re.compile(r"^\s*(?:template\s*<[^>]*>\s*)?(?:class|struct)\s+(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{",
                        re.MULTILINE)
SOURCES = (".h", ".cpp", ".h.in")


def unit_of(path):
    """formkit/forms/form.cpp -> forms/form"""
    for suffix in SOURCES:
        if path.endswith(suffix):
            return path[: -len(suffix)]
    return None


def read_units(layer_root):
    """Each unit with the units it includes; each unit with the classes it
    declares ahead; and each class with the unit that defines it."""
    units = {}
    declared = {}
    defined = {}
    for folder, _, names in os.walk(layer_root):
        for name in names:
            path = os.path.relpath(os.path.join(folder, name), layer_root)
            unit = unit_of(path)
            if unit is None:
                continue
            with open(os.path.join(layer_root, path), encoding="utf-8") as file:
                text = file.read()
            included = {unit_of(target) or target for target in INCLUDE.findall(text)}
            units.setdefault(unit, set()).update(included - {unit})
            declared.setdefault(unit, set()).update(DECLARATION.findall(text))
            for cls in DEFINITION.findall(text):
                defined.setdefault(cls, unit)
    return units, declared, defined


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


def declaration_faults(declared, defined):
    for unit, classes in sorted(declared.items()):
        for cls in sorted(classes):
            target = defined.get(cls)
            if target is not None and layer_of(unit) is not None and layer_of(target) is not None \
                    and layer_of(target) > layer_of(unit):
                yield f"formkit/{unit} declares {cls} of formkit/{target}: {target.split('/')[0]} comes after " \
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
    units, declared, defined = read_units(os.path.join(root, "formkit"))
    faults = list(layer_faults(units)) + list(declaration_faults(declared, defined)) + list(circles(units))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
