"""The installed desktop entry and icon, as a desktop's menus find them:
the entry passes desktop-file-validate, starts the installed program, and
its icon is where the icon theme (hicolor, 32x32) and the older pixmaps
folder look for it."""

import argparse
import configparser
import os
import re
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True, help="where the program is installed")
    args = parser.parse_args()
    failures = []

    entry = os.path.join(args.prefix, "share", "applications", "waitform.desktop")
    if not os.path.isfile(entry):
        sys.exit(f"no desktop entry at {entry}")
    result = subprocess.run(["desktop-file-validate", entry], capture_output=True, text=True)
    if result.returncode != 0 or result.stdout.strip() or result.stderr.strip():
        failures.append(f"desktop-file-validate does not accept the entry:\n{result.stdout}{result.stderr}")

    fields = configparser.ConfigParser(interpolation=None)
    fields.optionxform = str
    fields.read(entry, encoding="utf-8")
    section = fields["Desktop Entry"] if fields.has_section("Desktop Entry") else {}
    command = section.get("Exec", "").split()
    if not command or not os.access(os.path.join(args.prefix, "bin", command[0]), os.X_OK):
        failures.append(f"the entry starts '{' '.join(command)}', not the installed program")
    icon = section.get("Icon", "")
    if icon != "waitform":
        failures.append(f"the entry's icon is '{icon}', not the theme name waitform")

    for folder in (os.path.join("share", "icons", "hicolor", "32x32", "apps"), os.path.join("share", "pixmaps")):
        path = os.path.join(args.prefix, folder, "waitform.xpm")
        try:
            with open(path, encoding="ascii") as picture:
                text = picture.read()
        except OSError as error:
            failures.append(f"no icon at {folder}/waitform.xpm: {error.strerror}")
            continue
        # The size is the first string of an XPM: width height colours chars.
        size = re.search(r'"\s*(\d+)\s+(\d+)\s+\d+\s+\d+', text)
        if not text.startswith("/* XPM */") or not size or size.groups() != ("32", "32"):
            failures.append(f"{folder}/waitform.xpm is not a 32x32 XPM picture")

    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
