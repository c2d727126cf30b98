#ifndef FORMKIT_LOGGING_H
#define FORMKIT_LOGGING_H

#include <QLoggingCategory>

// The layer's diagnostics: users filter them with QT_LOGGING_RULES
// ("formkit.warning=false"), tests expect them with QTest::ignoreMessage.
Q_DECLARE_LOGGING_CATEGORY(lcFormKit)

#endif
