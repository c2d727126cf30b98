#!/usr/bin/env python3
"""Checks AppStream files as the tools of software centres read them, with
no network: appstreamcli validate --pedantic finds no warning and no error,
and GNOME's validator (appstream-util validate) passes them; they name the
developer; every screenshot has a caption in each language of the summary,
and every caption, in every language, is within the length that GNOME's
validator allows the untranslated one, since a software centre gives each
the same place; no element is left empty; and no address names a
host that cannot resolve (under .invalid, .example, .test or .localhost,
localhost itself, or the example domains).

GNOME's validator also requires a home page, which only a distributor can
give: in a file without one, its "<url> is not present" is the one finding
that passes.

    checkmetainfo.py FILE...

Says nothing and ends 0 where every file passes; else prints what fails and
ends 1.
"""

import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"
CAPTION_MAX = 50
# Elements whose meaning is in their attributes alone.
EMPTY_ALLOWED = {"content_rating"}
ADDRESS = re.compile(r"\b[a-z][a-z0-9+.-]*://([^/\s:?#<>\"']+)", re.IGNORECASE)
RESERVED_DOMAINS = ("invalid", "example", "test", "localhost", "example.com", "example.net", "example.org")
NO_HOMEPAGE = re.compile(r":\s*<url> is not present$")


def reserved(host):
    host = host.lower().rstrip(".")
    return any(host == domain or host.endswith("." + domain) for domain in RESERVED_DOMAINS)


def check_appstreamcli(path, failures):
    result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", "--no-color", path],
                            capture_output=True, text=True)
    # Pedantic notes and information pass; warnings and errors fail.
    if result.returncode != 0 or re.search(r"^[WE]:", result.stdout, re.MULTILINE):
        failures.append(f"appstreamcli validate does not accept it:\n{result.stdout}{result.stderr}")


def check_appstream_util(path, root, failures):
    # Its findings are listed behind a bullet, which it writes as "?" where
    # the locale has no UTF-8 (a package build's may be C).
    result = subprocess.run(["appstream-util", "validate", "--nonet", path], capture_output=True, text=True,
                            env=dict(os.environ, LC_ALL="C.UTF-8"))
    if result.returncode == 0:
        return
    findings = [line for line in result.stdout.splitlines() if line.startswith("\u2022")]
    left = findings
    if root.find("url[@type='homepage']") is None:
        left = [line for line in findings if not NO_HOMEPAGE.search(line)]
    # A file it cannot read at all fails with no finding listed.
    if left or not findings:
        failures.append(f"appstream-util validate does not accept it:\n{result.stdout}{result.stderr}")


def check_captions(root, failures):
    languages = sorted({summary.get(XML_LANG) for summary in root.findall("summary")} - {None})
    for number, screenshot in enumerate(root.findall("screenshots/screenshot"), start=1):
        captions = screenshot.findall("caption")
        for language in languages:
            if captions and not any(caption.get(XML_LANG) == language for caption in captions):
                failures.append(f"screenshot {number} has no caption in {language}, which the summary speaks")
        for caption in captions:
            text = (caption.text or "").strip()
            if len(text) > CAPTION_MAX:
                language = caption.get(XML_LANG, "untranslated")
                failures.append(f"the {language} caption '{text}' is {len(text)} characters long, "
                                f"more than {CAPTION_MAX}")


def check_content(root, failures):
    if not (root.findtext("developer_name") or "").strip():
        failures.append("no <developer_name>: a software centre shows who makes the program")
    for element in root.iter():
        if element.tag not in EMPTY_ALLOWED and len(element) == 0 and not (element.text or "").strip():
            failures.append(f"<{element.tag}> is empty")
        for value in [element.text or "", element.tail or ""] + list(element.attrib.values()):
            for host in ADDRESS.findall(value):
                if reserved(host):
                    failures.append(f"<{element.tag}> names the host {host}, which does not resolve")


def check(path):
    """What fails in the AppStream file at PATH, as a list of texts."""
    try:
        root = ElementTree.parse(path).getroot()
    except (OSError, ElementTree.ParseError) as error:
        return [f"cannot be read: {error}"]
    failures = []
    check_appstreamcli(path, failures)
    check_appstream_util(path, root, failures)
    check_captions(root, failures)
    check_content(root, failures)
    return failures


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    failed = False
    for path in sys.argv[1:]:
        for failure in check(path):
            print(f"{path}: {failure}")
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
