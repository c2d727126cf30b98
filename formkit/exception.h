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

#endif
