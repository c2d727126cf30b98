#ifndef FORMKIT_EXCEPTION_H
#define FORMKIT_EXCEPTION_H

#include <QByteArray>
#include <QString>

#include <exception>

// The failure that the layer and the program raise: a message for people.
// Event handlers let it propagate; the layer shows it in the error box.
class Exception : public std::exception // clazy:exclude=copyable-polymorphic thrown by value
{
public:
    explicit Exception(const QString &Msg);

    const char *what() const noexcept override;

    QString Message;

private:
    QByteArray m_what;
};

// The text of whatever was thrown: a standard exception's what(), and for
// anything else an empty message, there being none to show. It needs no
// memory of its own, so it serves where memory has run out; valid while
// "error" is.
const char *TextOf(const std::exception_ptr &error) noexcept;

// The Exception that the error box shows for whatever was thrown: an
// Exception as it is, anything else with its TextOf.
Exception ExceptionOf(const std::exception_ptr &error);

#endif
