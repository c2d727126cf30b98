#ifndef FORMKIT_TRANSLATION_H
#define FORMKIT_TRANSLATION_H

#include <QString>

// A text of the layer's or the program's own in the user's language, where
// a loaded catalogue has it; "text" itself otherwise, so that a program with
// no catalogue, or in the C locale, shows exactly what its code says. All
// three are UTF-8; "disambiguation" tells apart two entries of one text in
// one context. Called with string literals, the catalogues' extraction
// (lupdate, told that this is Qt's translate) finds the text in the source.
QString TranslateText(const char *context, const char *text, const char *disambiguation = nullptr);

#endif
