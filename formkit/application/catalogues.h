#ifndef FORMKIT_CATALOGUES_H
#define FORMKIT_CATALOGUES_H

#include "formkit/application/programinfo.h"

#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTranslator;

// The translation catalogues of one language, installed into Qt's
// application for as long as this lives: Qt's own (qtbase_<language>.qm
// from Qt's translations folder), for the texts of Qt's dialogs such as the
// error box's button, and the program's (<name>_<language>.qm in its own
// folder), for the forms' texts and the program's own. Each is looked for
// by every language the locale names, most wanted first. A language with no
// catalogue, or a catalogue that cannot be read, leaves the texts as the
// forms and the code hold them; so does the C locale.
class TCatalogues
{
public:
    TCatalogues(const QLocale &locale, const QString &name, const QString &folder);
    // The program's as it names them, in their folder from its own; once
    // Qt's application exists.
    TCatalogues(const QLocale &locale, const TProgramInfo &program);
    ~TCatalogues();
    TCatalogues(const TCatalogues &) = delete;
    TCatalogues &operator=(const TCatalogues &) = delete;

    // The files installed, for the layer's diagnostics and the tests.
    const QStringList &Files() const { return m_files; }

private:
    void Install(const QLocale &locale, const QString &name, const QString &folder);

    std::vector<std::unique_ptr<QTranslator>> m_translators;
    QStringList m_files;
};

#endif
