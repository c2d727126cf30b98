// Prints where a form resource puts each object, through the layer's own
// reader, so that the tests that drive the program from outside click and
// measure what the program itself reads:
//
//     formlayout FILE.form
//     MainForm Left=199 Top=160 Width=461 Height=299 ...
//     Button1 Left=8 Top=8 Width=75 Height=25 TabOrder=0
//
// One line an object, depth first: its name and its whole-number
// properties. A resource that the reader rejects ends with its message and
// status 1.

#include "formkit/core/exception.h"
#include "formkit/resources/formresource.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

namespace {

void PrintObject(QTextStream &out, const TFormObject &object)
{
    out << object.Name;
    for (const TFormProperty &property : object.Properties) {
        if (property.Value.Type == TFormValue::Kind::Integer)
            out << ' ' << property.Name << '=' << property.Value.Integer;
    }
    out << '\n';
    for (const TFormObject &child : object.Children)
        PrintObject(out, child);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fputs("usage: formlayout FILE.form\n", stderr);
        return 2;
    }
    const QString path = QFile::decodeName(argv[1]);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "formlayout: %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    try {
        const TFormResource resource = TFormResource::Parse(QFileInfo(path).fileName(),
                                                            QString::fromUtf8(file.readAll()));
        QTextStream out(stdout);
        PrintObject(out, resource.Root());
    } catch (const Exception &error) {
        std::fprintf(stderr, "formlayout: %s\n", qPrintable(error.Message));
        return 1;
    }
    return 0;
}
