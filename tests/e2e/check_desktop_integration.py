"""The files by which a desktop knows the program, where an installation
puts them under PREFIX: the desktop entry starts the installed program and
passes desktop-file-validate; the icon is in the hicolor theme at every size,
each picture the size its folder says and not blank, and at 32 px the same
picture as the program's own icon; the AppStream file passes
tests/appstream/checkmetainfo.py (both validators, offline) and names the
entry, and a distribution's catalogue made from the installation
(appstreamcli compose) keeps the program and its icon; the program's
translation catalogues are in its data folder, and the entry and the
AppStream file speak each of their languages; the manual page reads without
a warning from man, and each file that it names is where the installation
put it."""

import argparse
import configparser
import glob
import gzip
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# What a desktop shows of the program in the user's language.
TRANSLATED_ENTRY_KEYS = ("Name", "GenericName", "Comment", "Keywords")
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
CHECK_METAINFO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "appstream", "checkmetainfo.py")
# The sizes of the theme's icon that a catalogue keeps for software centres;
# below 64 px, appstreamcli compose finds no icon for the program.
CATALOGUE_ICON_SIZES = (64, 128)


def quiet(command):
    """Runs a checker; what it says, or None when it passes saying nothing."""
    result = subprocess.run(command, capture_output=True, text=True)
    said = (result.stdout + result.stderr).strip()
    if result.returncode != 0 or said:
        return said or f"status {result.returncode}"
    return None


def check_desktop_entry(prefix, app_id, failures):
    entry = os.path.join(prefix, "share", "applications", f"{app_id}.desktop")
    if not os.path.isfile(entry):
        failures.append(f"no desktop entry at share/applications/{app_id}.desktop")
        return
    said = quiet(["desktop-file-validate", entry])
    if said:
        failures.append(f"desktop-file-validate does not accept the entry:\n{said}")
    fields = configparser.ConfigParser(interpolation=None)
    fields.optionxform = str
    fields.read(entry, encoding="utf-8")
    section = fields["Desktop Entry"] if fields.has_section("Desktop Entry") else {}
    command = section.get("Exec", "").split()
    if not command or not os.access(os.path.join(prefix, "bin", command[0]), os.X_OK):
        failures.append(f"the entry starts '{' '.join(command)}', not the installed program")
    icon = section.get("Icon", "")
    if icon != app_id:
        failures.append(f"the entry's icon is '{icon}', not the theme name {app_id}")


def picture_facts(path):
    """Width, height, mean opacity and number of colours of a picture."""
    result = subprocess.run(["convert", path, "-format", "%w %h %[fx:mean.a] %k", "info:"],
                            capture_output=True, text=True)
    if result.returncode != 0:
        return None
    width, height, opacity, colours = result.stdout.split()
    return int(width), int(height), float(opacity), int(colours)


def check_icons(prefix, app_id, program_icon, failures):
    theme = os.path.join(prefix, "share", "icons", "hicolor")
    for size in ICON_SIZES:
        folder = f"{size}x{size}/apps"
        path = os.path.join(theme, folder, f"{app_id}.png")
        if not os.path.isfile(path):
            failures.append(f"no icon at hicolor/{folder}/{app_id}.png")
            continue
        facts = picture_facts(path)
        if facts is None:
            failures.append(f"hicolor/{folder}/{app_id}.png is not a picture")
            continue
        width, height, opacity, colours = facts
        if (width, height) != (size, size):
            failures.append(f"hicolor/{folder}/{app_id}.png is {width}x{height}")
        if opacity == 0 or colours < 2:
            failures.append(f"hicolor/{folder}/{app_id}.png is blank")
        if size == 32 and program_icon:
            differ = subprocess.run(["compare", "-metric", "AE", path, program_icon, "null:"],
                                    capture_output=True, text=True)
            if differ.returncode != 0:
                failures.append(f"at 32 px the icon differs from the program's own in "
                                f"{differ.stderr.strip()} pixels")
    scalable = os.path.join(theme, "scalable", "apps", f"{app_id}.svg")
    try:
        root = ElementTree.parse(scalable).getroot()
        if not root.tag.endswith("svg"):
            failures.append(f"hicolor/scalable/apps/{app_id}.svg is not an SVG picture")
    except (OSError, ElementTree.ParseError) as error:
        failures.append(f"no SVG icon at hicolor/scalable/apps/{app_id}.svg: {error}")


def check_metainfo(prefix, app_id, failures):
    path = os.path.join(prefix, "share", "metainfo", f"{app_id}.metainfo.xml")
    if not os.path.isfile(path):
        failures.append(f"no AppStream file at share/metainfo/{app_id}.metainfo.xml")
        return
    said = quiet([sys.executable, CHECK_METAINFO, path])
    if said:
        failures.append(f"the AppStream file fails its checks:\n{said}")
    root = ElementTree.parse(path).getroot()
    if root.findtext("id") != app_id:
        failures.append(f"the AppStream ID is '{root.findtext('id')}', not {app_id}")
    if root.findtext("launchable") != f"{app_id}.desktop":
        failures.append(f"the AppStream file launches '{root.findtext('launchable')}', not {app_id}.desktop")


def compose_hints(hints_dir):
    """The tags of the warnings and errors that appstreamcli compose noted."""
    said = "".join(open(path, encoding="utf-8").read() for path in glob.glob(os.path.join(hints_dir, "*.yaml")))
    # The report's first part gives each tag's severity, the second the tags noted.
    severity = dict(re.findall(r"^- Tag: (\S+)\n\s+Severity: (\w+)", said, re.MULTILINE))
    noted = re.findall(r"^\s+- tag: (\S+)", said, re.MULTILINE)
    return [tag for tag in noted if severity.get(tag) in ("error", "warning")]


def check_catalogue(prefix, app_id, failures):
    """What a distribution's catalogue generator makes of the installation,
    offline: the program is in the catalogue, with its icon at a size that
    software centres show."""
    with tempfile.TemporaryDirectory(prefix="waitform-compose-") as out:
        result = subprocess.run(["appstreamcli", "compose", "--no-net", "--no-color", "--prefix=/", "--origin=waitform",
                                 f"--result-root={out}", f"--data-dir={out}/xml", f"--icons-dir={out}/icons",
                                 f"--hints-dir={out}/hints", prefix], capture_output=True, text=True)
        if result.returncode != 0:
            failures.append(f"appstreamcli compose fails on the installation:\n{result.stdout}{result.stderr}")
            return
        noted = compose_hints(os.path.join(out, "hints"))
        if noted:
            failures.append(f"appstreamcli compose notes {', '.join(noted)} on the installation")
        try:
            with gzip.open(os.path.join(out, "xml", "waitform.xml.gz")) as catalogue:
                root = ElementTree.parse(catalogue).getroot()
        except (OSError, ElementTree.ParseError) as error:
            failures.append(f"appstreamcli compose wrote no catalogue: {error}")
            return
        component = next((c for c in root.iter("component") if c.findtext("id") == app_id), None)
        if component is None:
            failures.append(f"appstreamcli compose leaves {app_id} out of the catalogue")
            return
        sizes = {int(icon.get("width", 0)) for icon in component.findall("icon[@type='cached']")
                 if os.path.isfile(os.path.join(out, "icons", f"{icon.get('width')}x{icon.get('height')}", icon.text))}
        if not sizes.issuperset(CATALOGUE_ICON_SIZES):
            failures.append(f"the catalogue has the icon at {sorted(sizes)} px, "
                            f"not at {', '.join(map(str, CATALOGUE_ICON_SIZES))}")


def catalogue_languages(prefix, program, failures):
    """The languages of the program's catalogues in its data folder."""
    catalogues = glob.glob(os.path.join(prefix, "share", program, "translations", f"{program}_*.qm"))
    if not catalogues:
        failures.append(f"no translation catalogue in share/{program}/translations")
    return sorted(os.path.basename(path)[len(program) + 1:-len(".qm")] for path in catalogues)


def check_languages(prefix, app_id, languages, failures):
    """Every language the program speaks, the desktop entry and the
    AppStream page speak too."""
    entry = os.path.join(prefix, "share", "applications", f"{app_id}.desktop")
    fields = configparser.ConfigParser(interpolation=None)
    fields.optionxform = str
    fields.read(entry, encoding="utf-8")
    section = fields["Desktop Entry"] if fields.has_section("Desktop Entry") else {}
    metainfo = os.path.join(prefix, "share", "metainfo", f"{app_id}.metainfo.xml")
    root = ElementTree.parse(metainfo).getroot() if os.path.isfile(metainfo) else ElementTree.Element("component")
    paragraphs = root.findall("description/p")
    english = [p for p in paragraphs if p.get(XML_LANG) is None]
    for language in languages:
        for key in TRANSLATED_ENTRY_KEYS:
            if not section.get(f"{key}[{language}]", "").strip():
                failures.append(f"the desktop entry has no {key}[{language}]")
        if not any(summary.get(XML_LANG) == language for summary in root.findall("summary")):
            failures.append(f"the AppStream file has no summary in {language}")
        translated = [p for p in paragraphs if p.get(XML_LANG) == language]
        if len(translated) != len(english):
            failures.append(f"the AppStream description has {len(translated)} paragraphs in {language}, "
                            f"{len(english)} in English")


def files_named(page):
    """The paths in the FILES section of a manual page's source."""
    opener = gzip.open if page.endswith(".gz") else open
    with opener(page, "rt", encoding="utf-8") as source:
        lines = source.read().splitlines()
    start = lines.index(".SH FILES") + 1 if ".SH FILES" in lines else len(lines)
    end = next((i for i in range(start, len(lines)) if lines[i].startswith(".SH ")), len(lines))
    return [line[len(".I "):].strip() for line in lines[start:end] if line.startswith(".I ")]


def check_manual(prefix, installed_for, program, failures):
    pages = [os.path.join(prefix, "share", "man", "man1", f"{program}.1{ending}") for ending in ("", ".gz")]
    page = next((path for path in pages if os.path.isfile(path)), None)
    if page is None:
        failures.append(f"no manual page at share/man/man1/{program}.1")
        return
    # The page names the files where the build installs them; here they are
    # under PREFIX.
    for named in files_named(page):
        if not named.startswith(installed_for.rstrip("/") + "/"):
            failures.append(f"the manual page names {named}, outside {installed_for}")
        elif not glob.glob(os.path.join(prefix, os.path.relpath(named, installed_for))):
            failures.append(f"the manual page names {named}, which the installation does not hold")
    result = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                            env=dict(os.environ, MANWIDTH="80"))
    if result.returncode != 0 or result.stderr.strip():
        failures.append(f"man warns about the manual page:\n{result.stderr}")
    for section in ("NAME", "SYNOPSIS", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES", "SEE ALSO"):
        if not re.search(rf"^{section}$", result.stdout, re.MULTILINE):
            failures.append(f"the manual page has no {section} section")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True, help="where the program is installed")
    parser.add_argument("--app-id", required=True, help="the name desktops know the program by")
    parser.add_argument("--program-icon", help="the program's own 32 px icon, to hold the theme's against")
    parser.add_argument("--installed-for",
                        help="the prefix that the build installs into, whose paths the manual page names "
                             "(PREFIX where not given)")
    args = parser.parse_args()
    failures = []
    check_desktop_entry(args.prefix, args.app_id, failures)
    check_icons(args.prefix, args.app_id, args.program_icon, failures)
    check_metainfo(args.prefix, args.app_id, failures)
    check_catalogue(args.prefix, args.app_id, failures)
    check_languages(args.prefix, args.app_id, catalogue_languages(args.prefix, "waitform", failures), failures)
    check_manual(args.prefix, args.installed_for or args.prefix, "waitform", failures)
    for failure in failures:
        print(failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
