#include "exception.h"

Exception::Exception(const QString &Msg) : Message(Msg), m_what(Msg.toUtf8()) {}

const char *Exception::what() const noexcept
{
    return m_what.constData();
}
