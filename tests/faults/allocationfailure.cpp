#include "allocationfailure.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

#include <malloc.h>
#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <thread>

namespace {

// Runs as the program's QApplication is made, before main goes on.
void injectAllocationFailure()
{
    const QString where = qEnvironmentVariable("WAITFORM_FAILING_ALLOCATION");
    if (!where.isEmpty())
        new AllocationFailure(where); // owned by the application, see the constructor
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(injectAllocationFailure)

AllocationFailure::AllocationFailure(const QString &where) : QObject(QCoreApplication::instance()), m_where(where)
{
    QCoreApplication::instance()->installEventFilter(this);
    if (m_where == u"error box")
        m_noThreads.emplace();
}

bool AllocationFailure::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !widget->isWindow() || event->type() != QEvent::Show)
        return QObject::eventFilter(watched, event);
    if (qobject_cast<QMessageBox *>(widget) && m_where == u"error box")
        throw std::bad_alloc();
    // The box was built in what the program held back for it.
    if (qobject_cast<QMessageBox *>(widget) && m_where == u"address space")
        FreeAddressSpace();
    if (widget->windowTitle() == u"WaitForm" && m_where == u"handler")
        throw std::bad_alloc();
    if (widget->windowTitle() == u"WaitForm" && m_where == u"address space" && m_filling.empty())
        FillAddressSpace();
    if (widget->windowTitle() == u"MainForm" && !m_started)
        MainWindowShown(widget);
    return QObject::eventFilter(watched, event);
}

void AllocationFailure::MainWindowShown(QWidget *window)
{
    m_started = true;
    if (m_where == u"arenas") {
        PrintArenas();
        return;
    }
    if (m_where == u"event loop") {
        QTimer::singleShot(0, this, [] { throw std::bad_alloc(); });
        return;
    }
    QTimer::singleShot(0, window, [window] {
        if (auto *start = window->findChild<QAbstractButton *>())
            start->click();
    });
}

// Maps the address space that is left, without access and without backing
// store, from the largest piece that fits down to single pages: what the
// process holds already (its heap's free lists among it) stays usable.
void AllocationFailure::FillAddressSpace()
{
    constexpr std::size_t Page = 4096;
    m_filling.reserve(1024);
    for (std::size_t size = std::size_t{1} << 47; size >= Page && m_filling.size() < m_filling.capacity();) {
        void *address = ::mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (address == MAP_FAILED)
            size /= 2;
        else
            m_filling.emplace_back(address, size);
    }
}

// What the C library reports of its memory, once a thread of its own has
// allocated as well: one "heap" element an arena.
void AllocationFailure::PrintArenas()
{
    std::thread([] { std::free(std::malloc(4096)); }).join(); // NOLINT: the allocation is the point
    char *report = nullptr;
    std::size_t length = 0;
    FILE *stream = ::open_memstream(&report, &length);
    ::malloc_info(0, stream);
    std::fclose(stream);
    const QByteArray info(report, static_cast<qsizetype>(length));
    std::free(report); // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
    std::printf("arenas: %lld\n", static_cast<long long>(info.count("<heap nr=")));
    std::fflush(stdout);
}

void AllocationFailure::FreeAddressSpace()
{
    for (const auto &[address, size] : m_filling)
        ::munmap(address, size);
    m_filling.clear();
}
