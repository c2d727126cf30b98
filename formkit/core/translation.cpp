#include "formkit/core/translation.h"

#include <QCoreApplication>

QString TranslateText(const char *context, const char *text, const char *disambiguation)
{
    // With no catalogue loaded, or none with this entry, Qt gives back the
    // text itself.
    return QCoreApplication::translate(context, text, disambiguation);
}
