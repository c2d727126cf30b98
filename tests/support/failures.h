#ifndef FAILURES_H
#define FAILURES_H

#include "formkit/core/exception.h"

#include <QMetaType>
#include <QString>

#include <stdexcept>

// The kinds of failure that the layer tells apart where it catches one: its
// own Exception, a standard exception (which carries a message too), and
// anything else, which carries none.
enum class Failure { Exception, StandardException, Other };

// What a handler or a synchronized call of a test throws: a failure of that
// kind, with that message where it can carry one.
[[noreturn]] inline void Throw(Failure failure, const char *message)
{
    switch (failure) {
    case Failure::Exception:
        throw Exception(QString::fromUtf8(message));
    case Failure::StandardException:
        throw std::runtime_error(message);
    case Failure::Other:
        break;
    }
    throw 42;
}

Q_DECLARE_METATYPE(Failure)

#endif
