#!/usr/bin/env python3
"""Keeps the program's translation catalogues (translations/*.ts) up to the
texts of its code and its forms, with Qt's lupdate: the forms' texts come
from formtexts, which reads the form resources as the layer does.

    catalogues.py [--build BUILD] update [LANGUAGE...]   merges every
                                          catalogue, and starts one for each
                                          LANGUAGE
    catalogues.py [--build BUILD] check   fails where a catalogue is not up
                                          to date or not complete

BUILD (build/ of the project unless told) is a configured and built build
folder: the commands come from it, lupdate of the Qt that the build found
and formtexts as built there. --source names the project.
"""

import argparse
import difflib
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

CATALOGUE = "waitform"
SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Where the build names the commands, in its folder.
TOOLS = os.path.join("translations", "catalogues-tools.json")
# The code's texts are passed to the layer's TranslateText, which takes the
# arguments of Qt's translate(). A catalogue holds no locations: the
# context (the form's class and component, or the code's class) and the
# comment (the property) tell a translator where a text stands, and lines
# would change the catalogues with every edit of the code or the forms.
LUPDATE_OPTIONS = ["-silent", "-source-language", "en", "-tr-function-alias", "translate+=TranslateText", "-locations", "none",
                   "-no-obsolete", "-extensions", "cpp,h"]
PLACEHOLDER = re.compile(r"%(\d+)")


def tools(build):
    """The commands that the build folder names: formtexts and lupdate."""
    path = os.path.join(build, TOOLS)
    try:
        with open(path, encoding="utf-8") as names:
            found = json.load(names)
    except FileNotFoundError:
        sys.exit(f"catalogues.py: {path} is missing; configure the build folder first (cmake -B {build})")
    if not os.path.exists(found["formtexts"]):
        sys.exit(f"catalogues.py: {found['formtexts']} is missing; build it first "
                 f"(cmake --build {build} --target formtexts)")
    return found


def catalogues(source):
    return sorted(glob.glob(os.path.join(source, "translations", f"{CATALOGUE}_*.ts")))


def merge(arguments, targets):
    """Runs lupdate over the code and the forms' texts into the targets."""
    source = arguments.source
    commands = tools(arguments.build)
    with tempfile.TemporaryDirectory(prefix="waitform-catalogues-") as scratch:
        forms_texts = os.path.join(scratch, "forms.ts")
        forms = sorted(glob.glob(os.path.join(source, "src", "*.form")))
        subprocess.run([commands["formtexts"], forms_texts] + forms, check=True)
        # The sources include the layer's headers by their path from the
        # project ("formkit/core/translation.h"), as the build does.
        command = [commands["lupdate"]] + LUPDATE_OPTIONS + ["-I", source]
        command += [os.path.join(source, "formkit"), os.path.join(source, "src"), forms_texts, "-ts"] + targets
        subprocess.run(command, check=True)


def update(arguments):
    targets = catalogues(arguments.source)
    for language in arguments.languages:
        path = os.path.join(arguments.source, "translations", f"{CATALOGUE}_{language}.ts")
        if path not in targets:
            targets.append(path)
    if not targets:
        sys.exit("catalogues.py: no catalogue to update; name a language")
    merge(arguments, targets)
    for target in targets:
        print(f"{os.path.relpath(target, arguments.source)}: {len(unfinished(read(target)))} unfinished")


def read(path):
    """Each message of a catalogue: (context, source, comment) -> its element."""
    messages = {}
    for context in ElementTree.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            messages[(name, message.findtext("source"), message.findtext("comment") or "")] = message
    return messages


def unfinished(messages):
    return [key for key, message in messages.items() if message.find("translation").get("type") == "unfinished"]


def describe(key):
    context, text, comment = key
    return f"{context} {text!r}" + (f" ({comment})" if comment else "")


def faults(committed, merged):
    """What keeps one catalogue from being complete, a line each."""
    found = [f"{describe(key)} is no longer in the code or the forms" for key in committed if key not in merged]
    for key, message in merged.items():
        translation = message.find("translation")
        if key not in committed:
            found.append(f"{describe(key)} has no entry")
        elif translation.get("type") == "unfinished":
            found.append(f"{describe(key)} is unfinished")
        elif not (translation.text or "").strip():
            found.append(f"{describe(key)} is translated as nothing")
        elif sorted(PLACEHOLDER.findall(key[1])) != sorted(PLACEHOLDER.findall(translation.text)):
            found.append(f"{describe(key)} is translated without its placeholders: {translation.text!r}")
    return found


def differences(source, original, merged):
    """The lines by which the update would change a catalogue, as a diff."""
    with open(original, encoding="utf-8") as before, open(merged, encoding="utf-8") as after:
        name = os.path.relpath(original, source)
        return list(difflib.unified_diff(before.readlines(), after.readlines(), name, f"{name} updated"))


def check(arguments):
    originals = catalogues(arguments.source)
    if not originals:
        sys.exit("catalogues.py: no catalogue in translations/")
    with tempfile.TemporaryDirectory(prefix="waitform-catalogues-check-") as scratch:
        copies = []
        for original in originals:
            copy = os.path.join(scratch, os.path.basename(original))
            shutil.copyfile(original, copy)
            copies.append(copy)
        merge(arguments, copies)
        failed = False
        for original, copy in zip(originals, copies):
            name = os.path.basename(original)
            found = faults(read(original), read(copy))
            for fault in found:
                print(f"{name}: {fault}")
            # Byte for byte: what the update would write is what is committed.
            changes = differences(arguments.source, original, copy)
            if changes:
                print(f"{name}: not as the update writes it:")
                sys.stdout.writelines(changes)
            failed = failed or bool(found or changes)
            print(f"{name}: {len(read(copy))} texts, {'not complete' if found or changes else 'complete'}")
    if failed:
        sys.exit("catalogues.py: catalogues not complete; bring them up to date (the build's target "
                 "update_translations) and translate each unfinished entry")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", default=SOURCE)
    parser.add_argument("--build", default=os.path.join(SOURCE, "build"))
    commands = parser.add_subparsers(dest="command", required=True)
    update_command = commands.add_parser("update")
    update_command.add_argument("languages", nargs="*")
    commands.add_parser("check")
    arguments = parser.parse_args()
    if arguments.command == "update":
        update(arguments)
    else:
        check(arguments)


if __name__ == "__main__":
    main()
