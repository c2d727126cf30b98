#ifndef FORMKIT_LOGGING_H
#define FORMKIT_LOGGING_H

#include <QLoggingCategory>

// The layer's diagnostics, in a category of their own: users filter them
// with QT_LOGGING_RULES ("formkit.critical=false"), and a test in the same
// process can expect one with QTest::ignoreMessage.
Q_DECLARE_LOGGING_CATEGORY(lcFormKit)

#endif
