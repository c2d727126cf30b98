#ifndef FORMKIT_EXCEPTION_H
#define FORMKIT_EXCEPTION_H

#include <QByteArray>
#include <QString>

#include <exception>

// The failure that the layer and the program raise: a message for people.
// Event handlers let it propagate; the layer shows it in the error box.
class Exception : public std::exception
{
public:
    explicit Exception(const QString &Msg);

    const char *what() const noexcept override;

    QString Message;

private:
    QByteArray m_what;
};

// The Exception that the error box shows for whatever was thrown: an
// Exception as it is, a standard exception's text, and for anything else an
// empty message, there being none to show.
Exception ExceptionOf(std::exception_ptr error);

#endif
