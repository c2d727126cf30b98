#ifndef FORMKIT_APPLICATION_H
#define FORMKIT_APPLICATION_H

#include "formkit/application/platformintegration.h"
#include "formkit/application/programinfo.h"
#include "formkit/core/component.h"
#include "formkit/core/exception.h"
#include "formkit/forms/form.h"
#include "formkit/forms/formloader.h"
#include "formkit/forms/published.h"
#include "formkit/forms/windowgeometry.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QApplication;
class QObject;
class QWidget;
class TCatalogues;
class TEndingSignals;
class TExceptionSink;
class TMemoryReserve;

// The program's application object: it owns the forms, runs the event loop
// and shows the errors that reach it.
//
// The program makes one at the top of main, from its command line and what
// it tells of itself (TProgramInfo), which is all the layer knows of it: its
// name, version, desktop entry, description and catalogues. The command
// line's Qt options (-platform, -display, -style ...) go to Qt. Initialize
// first answers --help, --version and a command line it cannot take, and
// ends the program there (see TCommandLine). It ends in order:
// worker threads are told to stop and waited for, then the forms go, then Qt.
//
// SIGTERM and SIGINT, the ways a desktop session or a terminal ends a
// program, end the event loop as Terminate does, so that the same orderly
// teardown runs even in the middle of a run; where that end does not come
// in time, they end the process at once (see TEndingSignals).
//
// Qt cannot be trusted once an exception has gone through its own code:
// out of memory, an error box that cannot be built, or anything that escapes
// the event loop ends the program with one line on stderr and status 1,
// without another call into Qt. So does a display that cannot be opened.
class TApplication : public TComponent
{
public:
    // "platform" is what the desktop adds to Qt's own; the plain one where
    // none is given.
    TApplication(int &argc, char **argv, TProgramInfo program, std::unique_ptr<TPlatformIntegration> platform = {});
    ~TApplication() override;

    void Initialize();

    // Creates a form owned by the application and loads its resource; the
    // first form created is the main form.
    template <class TFormClass>
    void CreateForm(TFormClass **Reference);

    // Shows the main form and runs the event loop until Terminate.
    void Run();
    // Ends the event loop, whatever the windows say: a disabled main form
    // refuses to close, but not to end with the program.
    void Terminate();

    // The error box: the message, the application's title, an error icon
    // and an OK button, over the main form while that is shown and takes
    // input.
    void ShowException(const Exception &E);

    // Shows whatever was thrown as the error box does; out of memory ends
    // the program instead.
    void HandleException(const std::exception_ptr &error) noexcept;

    TReadProperty<TForm *> MainForm;
    TProperty<QString> Title;

protected:
    void ComponentRemoved(TComponent *component) override;

private:
    void AddForm(TForm *form);
    bool EndThreads();
    void AbandonToRunningThreads();
    QWidget *ErrorBoxParent() const;

    int &m_argc;
    char **m_argv;
    TProgramInfo m_program;
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<TCatalogues> m_catalogues;
    std::unique_ptr<QObject> m_synchronizerTarget;
    std::unique_ptr<TPlatformIntegration> m_platform;
    std::unique_ptr<TEndingSignals> m_endingSignals;
    std::unique_ptr<TMemoryReserve> m_errorBoxReserve;
    // The error box, installed as the layer's exception sink.
    std::unique_ptr<TExceptionSink> m_errorBox;
    TForm *m_mainForm = nullptr;
    // What the user asked of the main window's first show, as bare Qt
    // gives it to a program's first window.
    std::optional<TWindowGeometry> m_mainFormGeometry;
    QString m_title;
};

extern TApplication *Application;

template <class TFormClass>
void TApplication::CreateForm(TFormClass **Reference)
{
    auto *form = new TFormClass(this); // owned by the application from here
    *Reference = form;
    try {
        form->AttachToApplication(MainForm, [this] { Terminate(); });
        // The first form is the main one, which opens at the user's
        // geometry where the command line gives one.
        if (!MainForm && m_mainFormGeometry)
            form->TakeWindowGeometry(*std::exchange(m_mainFormGeometry, std::nullopt));
        TPublished<TFormClass> published;
        TFormClass::Publish(published);
        TFormLoader::LoadResource(*form, published);
    } catch (...) {
        *Reference = nullptr;
        delete form;
        throw;
    }
    AddForm(form);
}

#endif
