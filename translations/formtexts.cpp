// Writes the texts that form resources give their controls to show into a
// Qt Linguist source, for lupdate to merge into the catalogues beside the
// code's own texts: lupdate reads no form resource, but takes a .ts file as
// one of its sources.
//
//     formtexts OUTPUT.ts FILE.form...
//
// Each text is a message in the context of its form's class and component
// ("TWaitForm.Button1"), with the property that holds it ("Caption") as its
// comment, and a note to keep a placeholder as it is; the catalogues keep
// no locations. Which properties are texts the layer's own tables say, as
// they do when a form loads. A resource that the reader rejects ends the
// command with its message and status 1.

#include "formkit/core/exception.h"
#include "formkit/forms/formloader.h"
#include "formkit/forms/published.h"
#include "formkit/resources/formresource.h"
#include "formkit/resources/formtext.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace {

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

// A control whose caption is still its own name ("Label1" on Label1) holds
// the name that the designer gave it by default, not a text a user is
// meant to read: the code replaces it as the program runs.
bool IsPlaceholder(const TFormText &text)
{
    const qsizetype dot = text.Context.indexOf(u'.');
    return dot >= 0 && text.Context.sliced(dot + 1) == text.Source;
}

// Contexts in the order of their names, and a context's texts in the order
// its form holds them, so that the same forms always give the same file.
void WriteCatalogue(QIODevice &device, const std::map<QString, std::vector<TFormText>> &contexts)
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
        for (const TFormText &text : texts) {
            xml.writeStartElement(QStringLiteral("message"));
            xml.writeTextElement(QStringLiteral("source"), text.Source);
            xml.writeTextElement(QStringLiteral("comment"), text.Property);
            if (IsPlaceholder(text)) {
                xml.writeTextElement(QStringLiteral("extracomment"),
                                     QStringLiteral("A placeholder that the program replaces as it runs: keep it as "
                                                    "it is."));
            }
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
    if (argc < 3) {
        std::fputs("usage: formtexts OUTPUT.ts FILE.form...\n", stderr);
        return 2;
    }
    const QString output = QFile::decodeName(argv[1]);
    try {
        std::map<QString, std::vector<TFormText>> contexts;
        for (int i = 2; i < argc; ++i) {
            for (TFormText &text : TextsOf(QFile::decodeName(argv[i])))
                contexts[text.Context].push_back(std::move(text));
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
