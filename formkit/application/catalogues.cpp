#include "formkit/application/catalogues.h"
#include "formkit/core/logging.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

TCatalogues::TCatalogues(const QLocale &locale, const QString &name, const QString &folder)
{
    // Qt looks in the catalogue installed last first: the program's own
    // texts come before Qt's.
    Install(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    Install(locale, name, folder);
}

// An absolute folder stands as it is.
TCatalogues::TCatalogues(const QLocale &locale, const TProgramInfo &program)
    : TCatalogues(locale, program.CatalogueName,
                  QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(program.CataloguesFromProgram)))
{
}

// A translator removes itself from the application as it goes.
TCatalogues::~TCatalogues() = default;

void TCatalogues::Install(const QLocale &locale, const QString &name, const QString &folder)
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), folder)) {
        qCDebug(lcFormKit) << "no catalogue" << name << "for" << locale.uiLanguages() << "in" << folder;
        return;
    }
    if (!QCoreApplication::installTranslator(translator.get()))
        return;
    qCDebug(lcFormKit) << "catalogue" << translator->filePath() << "for" << locale.uiLanguages();
    m_files.append(translator->filePath());
    m_translators.push_back(std::move(translator));
}
