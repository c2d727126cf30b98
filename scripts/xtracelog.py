"""What a client asked of the X server and what it was answered, read from
the log that xtrace writes with --relative-timestamps.

Each line of the log becomes a Line: a request (its connection, number,
size in bytes and text), a reply (to which request) or an event. figures()
counts a stretch of lines: the waits (replies to the last request sent,
so that the client had sent nothing more while the answer travelled, each
a round trip on a remote display), the replies, the requests, their bytes
and the paints (images copied into a window). bench/xrequests and the
end-to-end tests read the log through this module.
"""

import re


def command(display, path):
    """The command that a program is started under to be traced into path,
    on the X server of display: xtrace, on a display number of its own
    beside that one, which no other desktop has. The program puts its
    images into windows through the X connection itself, not through shared
    memory (QT_XCB_NO_MITSHM): xtrace passes on the file descriptor of a
    shared segment only now and then, and Qt's connection breaks where it
    does not. A remote display has no shared memory either."""
    fake = ":" + str(int(display.lstrip(":").split(".")[0]) + 1000)
    return ("xtrace", "-n", "-D", fake, "--relative-timestamps", "-o", path, "--", "env", "QT_XCB_NO_MITSHM=1")

# 0.021 000:<:017f:  8: Request(8): MapWindow window=0x00600006
REQUEST = re.compile(r"^(?P<time>[\d.]+) (?P<conn>\d+):<:(?P<seq>[0-9a-f]+):\s*(?P<bytes>\d+): (?P<what>.*)$")
# 0.001 000:>:0004:32: Reply to GetProperty: ...
REPLY = re.compile(r"^(?P<time>[\d.]+) (?P<conn>\d+):>:(?P<seq>[0-9a-f]+):\s*\d+: Reply to ")
EVENT = re.compile(r"^(?P<time>[\d.]+) (?P<conn>\d+):>:[0-9a-f]+: Event (?P<what>.*)$")
OPCODE = re.compile(r"^(?:(?P<ext>[\w-]+)-)?Request\([\d,]+\): (?P<name>\w+)")
RELEASE = re.compile(r"XInputExtension\(131\) ButtonRelease\(5\) deviceid=\S+ time=(0x[0-9a-f]+)")
DRAWABLE = re.compile(r"(?:^|\s)(?:dst-)?drawable=(0x[0-9a-f]+)")
WINDOW = re.compile(r"window=(0x[0-9a-f]+)")



class Line:
    def __init__(self, kind, time_, conn, seq=None, size=0, what=""):
        self.kind, self.time, self.conn, self.seq, self.size, self.what = kind, time_, conn, seq, size, what

    def opcode(self):
        match = OPCODE.match(self.what)
        if not match:
            return self.what.split(" ")[0]
        return f"{match['ext']}:{match['name']}" if match["ext"] else match["name"]

    def is_paint(self):
        # Qt draws a window in an image of its own and copies that into the
        # window (or puts it there from shared memory); a plain PutImage
        # fills a pixmap (a cursor, an icon).
        return self.kind == "request" and self.opcode() in ("CopyArea", "MIT-SHM:PutImage")

    def target(self):
        match = DRAWABLE.search(self.what) or WINDOW.search(self.what)
        return match.group(1) if match else None


def parse(path):
    lines = []
    with open(path, errors="replace") as trace:
        for text in trace:
            if match := REQUEST.match(text):
                lines.append(Line("request", float(match["time"]), match["conn"], int(match["seq"], 16),
                                  int(match["bytes"]), match["what"]))
            elif match := REPLY.match(text):
                lines.append(Line("reply", float(match["time"]), match["conn"], int(match["seq"], 16)))
            elif match := EVENT.match(text):
                lines.append(Line("event", float(match["time"]), match["conn"], what=match["what"]))
    return lines


def awaited(lines):
    """The requests whose replies the client sat waiting for."""
    last_sent, sent, waited = {}, {}, []
    for line in lines:
        if line.kind == "request":
            last_sent[line.conn] = line.seq
            sent[(line.conn, line.seq)] = line
        elif line.kind == "reply" and last_sent.get(line.conn) == line.seq:
            waited.append(sent[(line.conn, line.seq)])
    return waited


def figures(lines):
    requests = [line for line in lines if line.kind == "request"]
    return {"waits": len(awaited(lines)), "replies": sum(line.kind == "reply" for line in lines),
            "requests": len(requests), "bytes": sum(line.size for line in requests),
            "paints": sum(line.is_paint() for line in requests)}


def find(lines, start, test):
    for index in range(start, len(lines)):
        if test(lines[index]):
            return index
    raise LookupError(f"the trace ends before what it waits for (from line {start})")


def released(lines, start, other_than=None):
    """The next release of a mouse button from start on, other than the one
    at the X server's time other_than (a pointer's release comes once for
    each device that reports it), and its time."""
    def test(line):
        match = line.kind == "event" and RELEASE.search(line.what)
        return bool(match) and match.group(1) != other_than
    index = find(lines, start, test)
    return index, RELEASE.search(lines[index].what).group(1)


def mapped_then_painted(lines, start):
    """The next window mapped from start on, and its first paint."""
    mapped = find(lines, start, lambda l: l.kind == "request" and l.opcode() == "MapWindow")
    window = lines[mapped].target()
    painted = find(lines, mapped, lambda l: l.is_paint() and l.target() == window)
    return mapped, painted


def opcodes(lines):
    counts = {}
    for line in lines:
        if line.kind == "request":
            counts[line.opcode()] = counts.get(line.opcode(), 0) + 1
    return counts
