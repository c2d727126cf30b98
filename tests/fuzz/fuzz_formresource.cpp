// One input for the form-resource reader: any text must either parse or be
// turned away with an Exception that says where and what ("NAME, line N:
// what", N a line of the input). Anything else aborts, which the fuzzer and
// the corpus driver report as a crash: another exception, a message without
// its place, a crash, a hang or a leak.

#include "formkit/core/exception.h"
#include "formkit/resources/formresource.h"

#include <QRegularExpression>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void reject(const QString &why, const QString &message)
{
    std::fprintf(stderr, "%s: \"%s\"\n", qPrintable(why), qPrintable(message));
    std::abort();
}

void checkMessage(const QString &message, const QString &text)
{
    if (!message.isValidUtf16())
        reject(QStringLiteral("the message is not well-formed text"), message);
    static const QRegularExpression form(QStringLiteral("^FUZZED, line (\\d+): (.+)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(message);
    if (!match.hasMatch())
        reject(QStringLiteral("the message does not say where and what"), message);
    const qsizetype line = match.captured(1).toLongLong();
    if (line < 1 || line > text.count(u'\n') + 1)
        reject(QStringLiteral("the message names a line the input does not have"), message);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    try {
        const TFormResource resource = TFormResource::Parse(QStringLiteral("FUZZED"), text);
        if (resource.Root().ClassName.isEmpty() || resource.Root().Name.isEmpty())
            reject(QStringLiteral("a resource was accepted without its class and name"), text);
    } catch (const Exception &error) {
        checkMessage(error.Message, text);
    }
    return 0;
}
