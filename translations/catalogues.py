#!/usr/bin/env python3
"""Keeps the program's translation catalogues (translations/*.ts) up to the
texts of its code and its forms, with Qt's lupdate: the forms' texts come
from formtexts, which reads the form resources as the layer does.

    catalogues.py [paths] update [LANGUAGE...]   merges every catalogue, and
                                                 starts one for each LANGUAGE
    catalogues.py [paths] check                  fails where a catalogue is not
                                                 complete

paths: --source (the project), --formtexts and --lupdate (the commands); the
build's target update_translations and its test "catalogues" give them.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

CATALOGUE = "waitform"
# The code's texts are passed to the layer's TranslateText, which takes the
# arguments of Qt's translate().
LUPDATE_OPTIONS = ["-silent", "-source-language", "en", "-tr-function-alias", "translate+=TranslateText", "-locations", "absolute",
                   "-extensions", "cpp,h"]
PLACEHOLDER = re.compile(r"%(\d+)")


def catalogues(source):
    return sorted(glob.glob(os.path.join(source, "translations", f"{CATALOGUE}_*.ts")))


def merge(arguments, targets, no_obsolete):
    """Runs lupdate over the code and the forms' texts into the targets."""
    source = arguments.source
    with tempfile.TemporaryDirectory(prefix="waitform-catalogues-") as scratch:
        forms_texts = os.path.join(scratch, "forms.ts")
        forms = sorted(glob.glob(os.path.join(source, "src", "*.form")))
        subprocess.run([arguments.formtexts, forms_texts, os.path.join(source, "translations")] + forms, check=True)
        command = [arguments.lupdate] + LUPDATE_OPTIONS + (["-no-obsolete"] if no_obsolete else [])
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
    merge(arguments, targets, no_obsolete=True)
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
    found = []
    for key, message in merged.items():
        translation = message.find("translation")
        kind = translation.get("type")
        if key not in committed:
            found.append(f"{describe(key)} has no entry")
        elif kind == "unfinished":
            found.append(f"{describe(key)} is unfinished")
        elif kind in ("vanished", "obsolete"):
            found.append(f"{describe(key)} is no longer in the code or the forms")
        elif not (translation.text or "").strip():
            found.append(f"{describe(key)} is translated as nothing")
        elif sorted(PLACEHOLDER.findall(key[1])) != sorted(PLACEHOLDER.findall(translation.text)):
            found.append(f"{describe(key)} is translated without its placeholders: {translation.text!r}")
    return found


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
        merge(arguments, copies, no_obsolete=False)
        failed = False
        for original, copy in zip(originals, copies):
            name = os.path.basename(original)
            found = faults(read(original), read(copy))
            for fault in found:
                print(f"{name}: {fault}")
            failed = failed or bool(found)
            print(f"{name}: {len(read(copy))} texts, {'not complete' if found else 'complete'}")
    if failed:
        sys.exit("catalogues.py: catalogues not complete; translate the entries above "
                 "(after the build's target update_translations for texts they lack)")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--source", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    parser.add_argument("--formtexts", required=True)
    parser.add_argument("--lupdate", default=shutil.which("lupdate") or "/usr/lib/qt6/bin/lupdate")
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
