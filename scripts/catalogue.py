"""The texts of one of the program's translation catalogues, read from its
Qt Linguist source (translations/waitform_<language>.ts), for the tests and
the scripts that find the program's windows and controls by what a user of
that language reads."""

import os
import xml.etree.ElementTree as ElementTree

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


class Catalogue:
    def __init__(self, language):
        self.path = os.path.join(SOURCE, "translations", f"waitform_{language}.ts")
        self._texts = {}
        for context in ElementTree.parse(self.path).getroot().iter("context"):
            for message in context.iter("message"):
                key = (context.findtext("name"), message.findtext("source"), message.findtext("comment") or "")
                self._texts[key] = message.findtext("translation")

    def text(self, context, source, prop="Caption"):
        """The translation of a text, by where it stands: the form's class
        and component ("TWaitForm.Button1") and the property that holds it,
        or the code's context and no property."""
        return self._texts[(context, source, prop)]
