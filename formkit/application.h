#ifndef FORMKIT_APPLICATION_H
#define FORMKIT_APPLICATION_H

#include "component.h"
#include "exception.h"
#include "published.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QApplication;
class QObject;
class TForm;

// The program's application object: it owns the forms, runs the event loop
// and shows the errors that reach it.
//
// The program makes one at the top of main, from the command line, whose
// Qt options (-platform, -display, -style ...) go to Qt. It ends in order:
// worker threads are told to stop and waited for, then the forms go, then Qt.
class TApplication : public TComponent
{
public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    void Initialize();

    // Creates a form owned by the application and loads its resource; the
    // first form created is the main form.
    template <class TFormClass>
    void CreateForm(TFormClass **Reference);

    // Shows the main form and runs the event loop until Terminate.
    void Run();
    void Terminate();

    // The error box: the message, the application's title, an error icon
    // and an OK button.
    void ShowException(const Exception &E);

    // Shows whatever was thrown as the error box does.
    void HandleException(std::exception_ptr error) noexcept;

    // Runs an event handler at the edge of Qt's event loop, which no
    // exception may cross: what it throws goes to the error box.
    void RunGuarded(const std::function<void()> &handler) noexcept;

    TReadProperty<TForm *> MainForm;
    TProperty<QString> Title;

protected:
    void ComponentRemoved(TComponent *component) override;

private:
    void AddForm(TForm *form);

    int &m_argc;
    char **m_argv;
    std::unique_ptr<QApplication> m_app;
    std::unique_ptr<QObject> m_synchronizerTarget;
    TForm *m_mainForm = nullptr;
    QString m_title;
};

extern TApplication *Application;

template <class TFormClass>
void TApplication::CreateForm(TFormClass **Reference)
{
    auto *form = new TFormClass(this); // owned by the application from here
    *Reference = form;
    try {
        TPublished<TFormClass> published;
        TFormClass::Publish(published);
        form->LoadResource(published);
    } catch (...) {
        *Reference = nullptr;
        delete form;
        throw;
    }
    AddForm(form);
}

#endif
