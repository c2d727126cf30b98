#!/usr/bin/env python3
"""Builds the program as a distribution does, and checks that the distribution's
choices stand and the installed program finds its catalogues.

    checkdistribution.py --source DIR --work DIR [--generator NAME] [--compiler CXX]

The build's own flags and paths are the distribution's: CXXFLAGS with a
fortify level of its own and the stack protector off, LDFLAGS with lazy
binding, and the data folder given as an absolute path
(CMAKE_INSTALL_DATADIR=/usr/share under the prefix /usr). With warnings as
errors it must build; every compilation unit carries the caller's fortify
level alone, no stack protector, and the hardening the caller left open;
the program binds lazily. Installed with DESTDIR, the program started in a
German session loads the German catalogue from where the installation put
it, as the layer's debug messages say.
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
from pathlib import Path

CXXFLAGS = "-O2 -D_FORTIFY_SOURCE=3 -fno-stack-protector"
LDFLAGS = "-Wl,-z,lazy"
PREFIX = "/usr"
DATADIR = "/usr/share"


def run(command, **kwargs):
    print("+", " ".join(str(part) for part in command), flush=True)
    subprocess.run(command, check=True, **kwargs)


def build_and_install(source, work, generator, compiler):
    build = work / "build"
    root = work / "root"
    env = dict(os.environ, CXXFLAGS=CXXFLAGS, LDFLAGS=LDFLAGS)
    configure = ["cmake", "-S", source, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                 "-DWAITFORM_WARNINGS_AS_ERRORS=ON", f"-DCMAKE_INSTALL_PREFIX={PREFIX}",
                 f"-DCMAKE_INSTALL_DATADIR={DATADIR}", "-DBUILD_TESTING=OFF", "-DWAITFORM_E2E=OFF",
                 "-DWAITFORM_BUILD_BENCHMARKS=OFF"]
    if generator:
        configure += ["-G", generator]
    if compiler:
        configure.append(f"-DCMAKE_CXX_COMPILER={compiler}")
    run(configure, env=env)
    run(["cmake", "--build", build], env=env)
    run(["cmake", "--install", build], env=dict(env, DESTDIR=str(root)))
    return build, root


def flag_faults(build):
    """What each compilation unit got wrong of the caller's flags and ours."""
    faults = []
    for unit in json.loads((build / "compile_commands.json").read_text()):
        options = unit["command"].split()
        name = Path(unit["file"]).name
        fortify = [option for option in options if "_FORTIFY_SOURCE" in option]
        if fortify != ["-D_FORTIFY_SOURCE=3"]:
            faults.append(f"{name}: fortified as {fortify}, not as the caller's -D_FORTIFY_SOURCE=3 alone")
        if any(option.startswith("-fstack-protector") for option in options):
            faults.append(f"{name}: a stack protector, though the caller turned it off")
        if "-fstack-clash-protection" not in options:
            faults.append(f"{name}: no -fstack-clash-protection, which the caller left to the project")
    return faults


def binds_now(program):
    dynamic = subprocess.run(["readelf", "--dynamic", program], check=True, capture_output=True, text=True)
    return any("BIND_NOW" in line or ("FLAGS" in line and " NOW" in line) for line in dynamic.stdout.splitlines())


def loaded_catalogue(program):
    """The program's own catalogue that the program loads in a German
    session, as its debug messages name it; None where it says it has none."""
    env = {key: value for key, value in os.environ.items() if not key.startswith("LC_") and key != "LANGUAGE"}
    env.update(LANG="de_DE.UTF-8", QT_QPA_PLATFORM="offscreen", QT_LOGGING_RULES="formkit.debug=true",
               QT_FORCE_STDERR_LOGGING="1")
    with subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                          text=True) as process:
        try:
            # The catalogues are loaded before the first form: the line comes
            # early, and the program runs on until it is told to end.
            for line in process.stderr:
                print("  " + line.rstrip(), flush=True)
                if re.search(r'no catalogue "waitform"', line):
                    return None
                loaded = re.search(r'catalogue "([^"]*/waitform_[^"/]*)"', line)
                if loaded:
                    return loaded.group(1)
            return None
        finally:
            process.send_signal(signal.SIGTERM)
            # What it prints as it ends is read, so that it cannot block on the pipe.
            process.communicate(timeout=60)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", type=Path, required=True)
    parser.add_argument("--work", type=Path, required=True)
    parser.add_argument("--generator")
    parser.add_argument("--compiler")
    args = parser.parse_args()

    # A whole build, beside tests that time the program: below them in priority.
    os.nice(19)
    shutil.rmtree(args.work, ignore_errors=True)
    build, root = build_and_install(args.source, args.work, args.generator, args.compiler)
    program = root / PREFIX.lstrip("/") / "bin" / "waitform"
    expected = root / DATADIR.lstrip("/") / "waitform" / "translations" / "waitform_de.qm"

    faults = flag_faults(build)
    if binds_now(program):
        faults.append("the program binds at once, though the caller asked for lazy binding")
    found = loaded_catalogue(program)
    if found is None or Path(found).resolve() != expected.resolve():
        faults.append(f"the German catalogue loaded: {found}, not {expected}")
    for fault in faults:
        print("FAULT:", fault)
    if faults:
        return 1
    print("the caller's flags stand, and the installed program loads", found)
    return 0


if __name__ == "__main__":
    sys.exit(main())
