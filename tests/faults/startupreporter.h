#ifndef STARTUPREPORTER_H
#define STARTUPREPORTER_H

#include "errorboxwatcher.h"

#include <QObject>

// Built into a variant of the program, it starts with the program's
// QApplication and prints to standard output every window that is shown
// ("shown: <title>") and every message box ("error box: <icon> <title>:
// <text>"), which it answers with OK, as a user would.
class StartupReporter : public QObject
{
    Q_OBJECT

public:
    StartupReporter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ErrorBoxWatcher m_errorBoxes;
};

#endif
