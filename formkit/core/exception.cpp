/*
 * Turns whatever was thrown into text or into an Exception; the error passed in must not be null.
 */
#include "formkit/core/exception.h"

// The UTF-8 bytes are kept as a member so that the pointer from what() stays valid.
Exception::Exception(const QString &Msg) : Message(Msg), m_what(Msg.toUtf8()) {}

const char *Exception::what() const noexcept
{
    return m_what.constData();
}

const char *TextOf(const std::exception_ptr &error) noexcept
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &exception) {
        return exception.what();
    } catch (...) {
        return "";
    }
}

Exception ExceptionOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &exception) {
        return exception;
    } catch (...) {
        return Exception(QString::fromLocal8Bit(TextOf(error)));
    }
}
