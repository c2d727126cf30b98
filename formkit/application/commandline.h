#ifndef FORMKIT_COMMANDLINE_H
#define FORMKIT_COMMANDLINE_H

#include "formkit/application/programinfo.h"

#include <QLocale>
#include <QString>
#include <QStringList>

// What the command line asks before the program starts: to run, or only to
// answer --help or --version, or to be told that it is wrong. It is read
// before Qt connects to a display, so that those answers need none and open
// no window.
//
// The program has no options of its own beyond those two. Qt's own options
// (-platform, -display, -style ...) are known here so that they pass; Qt
// itself takes them as it starts.
//
// An answer is in the user's language: the catalogues of the locale's
// language are installed while it is worded, Qt's for the parser's own
// texts ("Options:", an unknown option) and the program's for the rest.
class TCommandLine
{
public:
    enum class TRequest { Run, Answer };

    // The arguments as the program got them, its own name first, which the
    // answers call it by; its version and its description, which --version
    // and --help give, and its catalogues come from "program".
    TCommandLine(const TProgramInfo &program, const QStringList &arguments, const QLocale &locale = QLocale::system());

    TRequest Request() const { return m_request; }
    // For an answer: what goes to standard output and to standard error,
    // and the exit status. A wrong command line gets one line on standard
    // error and status 2, as command-line programs answer misuse.
    QString Output() const { return m_output; }
    QString Errors() const { return m_errors; }
    int ExitStatus() const { return m_exitStatus; }
    // The main window's size and place as the user gave them
    // (-qwindowgeometry, or -geometry, which Qt takes on X11 alone); empty
    // where none was given.
    QString WindowGeometry(bool onX11) const;
    // The program's name as it was started, for its messages; the one it
    // gave where the command line names none.
    QString ProgramName() const { return m_programName; }

    static constexpr int MisuseStatus = 2;

private:
    void Read(const TProgramInfo &program, const QStringList &arguments);
    void Refuse(const QString &reason);

    QString m_programName;
    TRequest m_request = TRequest::Run;
    QString m_output;
    QString m_errors;
    int m_exitStatus = 0;
    QString m_windowGeometry;
    QString m_x11Geometry;
};

#endif
