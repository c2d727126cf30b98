"""The texts of one of the program's translation catalogues, read from its
Qt Linguist source (translations/waitform_<language>.ts), for the tests and
the scripts that find the program's windows and controls by what a user of
that language reads, and the languages that have one."""

import glob
import os
import xml.etree.ElementTree as ElementTree

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PREFIX, SUFFIX = "waitform_", ".ts"


def languages():
    """The language of every catalogue in translations/, in the order of
    their codes: a test that takes them checks a language as soon as its
    catalogue is added."""
    paths = glob.glob(os.path.join(SOURCE, "translations", f"{PREFIX}*{SUFFIX}"))
    return sorted(os.path.basename(path)[len(PREFIX):-len(SUFFIX)] for path in paths)


class Catalogue:
    def __init__(self, language):
        self.language = language
        self.path = os.path.join(SOURCE, "translations", f"{PREFIX}{language}{SUFFIX}")
        self._texts = {}
        root = ElementTree.parse(self.path).getroot()
        # The locale the catalogue is for ("ja_JP"), as a session names it.
        self.locale = root.get("language") or language
        for context in root.iter("context"):
            for message in context.iter("message"):
                key = (context.findtext("name"), message.findtext("source"), message.findtext("comment") or "")
                translation = message.find("translation")
                # What the program shows: an unfinished entry is left out
                # of the compiled catalogue, and the stored text stands.
                finished = translation is not None and translation.get("type") != "unfinished"
                self._texts[key] = translation.text if finished and translation.text else key[1]

    def text(self, context, source, prop="Caption"):
        """A text as the program shows it in the catalogue's language, by
        where it stands: the form's class and component ("TWaitForm.Button1")
        and the property that holds it, or the code's context and no
        property; the stored text where the entry is unfinished."""
        return self._texts[(context, source, prop)]
