// Writes the texts that form resources give their controls to show into a
// Qt Linguist source, for lupdate to merge into the catalogues beside the
// code's own texts: lupdate reads no form resource, but takes a .ts file as
// one of its sources.
//
//     formtexts OUTPUT.ts FOLDER FILE.form...
//
// Each text is a message in the context of its form's class and component
// ("TWaitForm.Button1"), with the property that holds it ("Caption") as its
// comment and its line in the form resource as its location, written
// relative to FOLDER, where the catalogues are. Which properties are texts
// the layer's own tables say, as they do when a form loads. A resource that
// the reader rejects ends the command with its message and status 1.

#include "formkit/core/exception.h"
#include "formkit/forms/formloader.h"
#include "formkit/forms/published.h"
#include "formkit/resources/formresource.h"
#include "formkit/resources/formtext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <cstdio>
#include <map>
#include <vector>

namespace {

struct TLocatedText
{
    TFormText Text;
    QString File;
};

QString ReadFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

// Every text of the resource at "path", as the layer's classes know it.
std::vector<TFormText> TextsOf(const QString &path)
{
    const TFormResource resource = TFormResource::Parse(QFileInfo(path).fileName(), ReadFile(path));
    // The layer's control classes: a form's own would need the form class.
    const TPublishedTable noneOfItsOwn;
    return TFormLoader(resource, noneOfItsOwn).Texts();
}

void WriteCatalogue(QIODevice &device, const std::map<QString, std::vector<TLocatedText>> &contexts)
{
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDTD(QStringLiteral("<!DOCTYPE TS>"));
    xml.writeStartElement(QStringLiteral("TS"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.1"));
    for (const auto &[context, texts] : contexts) {
        xml.writeStartElement(QStringLiteral("context"));
        xml.writeTextElement(QStringLiteral("name"), context);
        for (const TLocatedText &text : texts) {
            xml.writeStartElement(QStringLiteral("message"));
            xml.writeEmptyElement(QStringLiteral("location"));
            xml.writeAttribute(QStringLiteral("filename"), text.File);
            xml.writeAttribute(QStringLiteral("line"), QString::number(text.Text.Line));
            xml.writeTextElement(QStringLiteral("source"), text.Text.Source);
            xml.writeTextElement(QStringLiteral("comment"), text.Text.Property);
            xml.writeStartElement(QStringLiteral("translation"));
            xml.writeAttribute(QStringLiteral("type"), QStringLiteral("unfinished"));
            xml.writeEndElement();
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndDocument();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 4) {
        std::fputs("usage: formtexts OUTPUT.ts FOLDER FILE.form...\n", stderr);
        return 2;
    }
    const QString output = QFile::decodeName(argv[1]);
    const QDir folder(QFile::decodeName(argv[2]));
    try {
        std::map<QString, std::vector<TLocatedText>> contexts;
        for (int i = 3; i < argc; ++i) {
            const QString path = QFile::decodeName(argv[i]);
            const QString file = folder.relativeFilePath(QFileInfo(path).absoluteFilePath());
            for (const TFormText &text : TextsOf(path))
                contexts[text.Context].push_back({text, file});
        }
        QSaveFile file(output);
        if (!file.open(QIODevice::WriteOnly))
            throw Exception(QStringLiteral("%1: %2").arg(output, file.errorString()));
        WriteCatalogue(file, contexts);
        if (!file.commit())
            throw Exception(QStringLiteral("%1: %2").arg(output, file.errorString()));
    } catch (const Exception &error) {
        std::fprintf(stderr, "formtexts: %s\n", qPrintable(error.Message));
        return 1;
    }
    return 0;
}
