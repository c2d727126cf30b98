#include "application.h"
#include "form.h"
#include "synchronizer.h"
#include "thread.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMessageBox>

#include <cstdio>

TApplication *Application = nullptr;

namespace {

const QString IconResource = QStringLiteral(":/icons/MAINICON.xpm");

// Long enough for a worker to notice the end between two of its steps.
constexpr std::chrono::seconds ThreadShutdownTimeout{2};

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : TComponent(nullptr), MainForm([this] { return m_mainForm; }),
      Title([this] { return m_title; }, [this](const QString &title) { m_title = title; }), m_argc(argc),
      m_argv(argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    // Workers blocked in Synchronize fail now rather than wait for a loop
    // that will not run again; hiding the forms ends the pauses of those
    // that watch them.
    TSynchronizer::Instance().Close();
    if (m_app) {
        for (const auto &component : Components()) {
            if (auto *form = dynamic_cast<TForm *>(component.get()))
                form->Visible = false;
        }
    }
    TThread::WaitForAll(ThreadShutdownTimeout);
    DestroyComponents();
    m_synchronizerTarget.reset();
    m_app.reset();
    Application = nullptr;
}

void TApplication::Initialize()
{
    if (m_app)
        return;
    m_app = std::make_unique<QApplication>(m_argc, m_argv);
    // The main form's close ends the program, not the last window's.
    m_app->setQuitOnLastWindowClosed(false);
    m_title = QCoreApplication::applicationName();
    if (QFile::exists(IconResource))
        QApplication::setWindowIcon(QIcon(IconResource));
    m_synchronizerTarget = std::make_unique<QObject>();
    TSynchronizer::Instance().Open(m_synchronizerTarget.get());
}

void TApplication::Run()
{
    if (!m_app || !m_mainForm)
        return;
    m_mainForm->Show();
    QApplication::exec();
}

void TApplication::Terminate()
{
    if (m_app)
        QCoreApplication::quit();
}

void TApplication::ShowException(const Exception &E)
{
    if (!m_app) {
        std::fprintf(stderr, "%s\n", E.what());
        return;
    }
    QMessageBox box(QMessageBox::Critical, m_title, E.Message, QMessageBox::Ok);
    box.exec();
}

void TApplication::HandleException(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception &exception) {
            ShowException(exception);
        } catch (const std::exception &exception) {
            ShowException(Exception(QString::fromLocal8Bit(exception.what())));
        } catch (...) {
            ShowException(Exception(QString()));
        }
    } catch (...) {
        // Not even the error box could be shown; the event loop goes on.
    }
}

void TApplication::RunGuarded(const std::function<void()> &handler) noexcept
{
    try {
        handler();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TApplication::ComponentRemoved(TComponent *component)
{
    if (component == m_mainForm)
        m_mainForm = nullptr;
}

void TApplication::AddForm(TForm *form)
{
    if (!m_mainForm)
        m_mainForm = form;
}
