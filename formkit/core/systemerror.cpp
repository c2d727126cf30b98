#include "formkit/core/systemerror.h"
#include "formkit/core/translation.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <type_traits>

#include <locale.h>

namespace {

using TLocale = std::unique_ptr<std::remove_pointer_t<locale_t>, decltype(&freelocale)>;

// The messages of the user's locale, as the environment names it, with
// UTF-8 for their characters; none where that locale is not installed.
TLocale UserMessagesLocale()
{
    locale_t messages = newlocale(LC_MESSAGES_MASK, "", nullptr);
    if (!messages)
        return {nullptr, &freelocale};
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", messages);
    if (!utf8) {
        freelocale(messages);
        return {nullptr, &freelocale};
    }
    // The new locale took the messages' place.
    return {utf8, &freelocale};
}

// The C library's text in the user's language; empty where it has none in
// that language, and so would give its English one.
QString CLibraryText(int error)
{
    const TLocale locale = UserMessagesLocale();
    const char *english = strerrordesc_np(error);
    if (!locale || !english)
        return {};
    const char *text = strerror_l(error, locale.get());
    return std::strcmp(text, english) == 0 ? QString() : QString::fromUtf8(text);
}

// The layer's own texts for the errors it meets, worded as the C library
// words them in English, so that English reads the same either way.
QString OwnText(int error)
{
    switch (error) {
    case EAGAIN:
        return TranslateText("SystemErrorText", "Resource temporarily unavailable");
    case ENOMEM:
        return TranslateText("SystemErrorText", "Cannot allocate memory");
    default:
        return {};
    }
}

} // namespace

QString SystemErrorText(std::error_code error)
{
    if (error.category() != std::generic_category() && error.category() != std::system_category())
        return QString::fromStdString(error.message());
    const int code = error.value();
    if (QString text = CLibraryText(code); !text.isEmpty())
        return text;
    if (QString text = OwnText(code); !text.isEmpty())
        return text;
    const char *english = strerrordesc_np(code);
    return english ? QString::fromUtf8(english) : QString::fromStdString(error.message());
}
