/*
 * Carries a message as text and UTF-8 bytes, and converts other exceptions to it.
 */
#include "exception.h"

Exception::Exception(const QString &Msg) : Message(Msg), m_what(Msg.toUtf8()) {}

const char *Exception::what() const noexcept
{
    // Points into m_what, filled at construction: a later change to Message does not reach it.
    return m_what.constData();
}

Exception ExceptionOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Exception &exception) {
        return exception;
    } catch (const std::exception &exception) {
        return Exception(QString::fromLocal8Bit(exception.what()));
    } catch (...) {
        return Exception(QString());
    }
}
