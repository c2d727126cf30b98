#include "formwindow.h"
#include "form.h"

#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Without this a form is a plain QWidget to Qt's accessibility, and
// assistive technologies are told of a "filler" where there is a window:
// screen readers then neither name the window nor read out a dialog when it
// opens.
class TFormAccessible : public QAccessibleWidget
{
public:
    explicit TFormAccessible(QWidget *window) : QAccessibleWidget(window, QAccessible::Window) {}

    // Asked each time: a form becomes a dialog only once its resource is read.
    QAccessible::Role role() const override
    {
        return widget()->windowType() == Qt::Dialog ? QAccessible::Dialog : QAccessible::Window;
    }
};

QAccessibleInterface *formAccessible(const QString &, QObject *object)
{
    auto *window = dynamic_cast<TFormWindow *>(object);
    return window ? new TFormAccessible(window) : nullptr;
}

// The X server's connection and the atoms of the frame's announcement, or
// nothing on a platform other than X11.
struct X11Frame
{
    xcb_connection_t *connection = nullptr;
    xcb_atom_t request = XCB_ATOM_NONE; // a client message to the window manager
    xcb_atom_t extents = XCB_ATOM_NONE; // the window's property: left, right, top, bottom
    xcb_atom_t supported = XCB_ATOM_NONE; // the root's list of what the window manager does
};

template <typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, false, static_cast<uint16_t>(std::strlen(name)), name);
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

const X11Frame *x11Frame()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    static X11Frame frame;
    if (frame.connection != x11->connection()) {
        frame.connection = x11->connection();
        frame.request = internAtom(frame.connection, "_NET_REQUEST_FRAME_EXTENTS");
        frame.extents = internAtom(frame.connection, "_NET_FRAME_EXTENTS");
        frame.supported = internAtom(frame.connection, "_NET_SUPPORTED");
    }
    return &frame;
}

xcb_window_t rootOf(xcb_connection_t *connection, xcb_window_t window)
{
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    return geometry ? geometry->root : xcb_window_t(XCB_WINDOW_NONE);
}

// Whether the window manager of the window's screen says that it announces
// the frames it draws.
bool announcesFrames(const X11Frame &x11, xcb_window_t window)
{
    const xcb_window_t root = rootOf(x11.connection, window);
    if (root == XCB_WINDOW_NONE || x11.supported == XCB_ATOM_NONE || x11.extents == XCB_ATOM_NONE)
        return false;
    const auto cookie = xcb_get_property(x11.connection, false, root, x11.supported, XCB_ATOM_ATOM, 0, 1024);
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(x11.connection, cookie, nullptr),
                                                   &std::free);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, x11.extents) != atoms + count;
}

} // namespace

TFormWindow::TFormWindow(TForm &form) : m_form(form)
{
    static const bool installed = [] {
        QAccessible::installFactory(formAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

bool TFormWindow::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
        CheckFrame();
        break;
    default:
        break;
    }
    return handled;
}

void TFormWindow::RequestFrameExtents()
{
    const X11Frame *x11 = x11Frame();
    if (!x11 || x11->request == XCB_ATOM_NONE)
        return;
    const auto window = static_cast<xcb_window_t>(winId());
    const xcb_window_t root = rootOf(x11->connection, window);
    if (root == XCB_WINDOW_NONE)
        return;
    xcb_client_message_event_t request {};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = window;
    request.type = x11->request;
    xcb_send_event(x11->connection, false, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(x11->connection);
}

void TFormWindow::PlaceHidden(const QPoint &position)
{
    const X11Frame *x11 = x11Frame();
    if (!x11 || isVisible() || !testAttribute(Qt::WA_WState_Created))
        return;
    // The X server counts the screen's pixels, Qt those of the design.
    const qreal ratio = windowHandle() ? windowHandle()->devicePixelRatio() : 1.0;
    const std::array<int32_t, 2> place {qRound(position.x() * ratio), qRound(position.y() * ratio)};
    xcb_configure_window(x11->connection, static_cast<xcb_window_t>(winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place.data());
    xcb_flush(x11->connection);
}

std::optional<QMargins> TFormWindow::AnnouncedFrame() const
{
    const X11Frame *x11 = x11Frame();
    if (!x11 || x11->extents == XCB_ATOM_NONE || !testAttribute(Qt::WA_WState_Created))
        return std::nullopt;
    const auto cookie = xcb_get_property(x11->connection, false, static_cast<xcb_window_t>(winId()), x11->extents,
                                         XCB_ATOM_CARDINAL, 0, 4);
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(x11->connection, cookie, nullptr),
                                                   &std::free);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // The window manager counts the screen's pixels, Qt those of the design.
    const qreal ratio = windowHandle() ? windowHandle()->devicePixelRatio() : 1.0;
    const auto *extents = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const auto scaled = [ratio](quint32 pixels) { return qRound(qreal(pixels) / ratio); };
    return QMargins(scaled(extents[0]), scaled(extents[2]), scaled(extents[1]), scaled(extents[3]));
}

std::optional<QMargins> TFormWindow::Frame() const
{
    if (auto frame = AnnouncedFrame())
        return frame;
    const QWindow *window = windowHandle();
    if (!isVisible() || !window)
        return std::nullopt;
    // Qt measures the frame from the windows around ours, and gets it wrong
    // while the window manager is still framing the window (kwin puts it in
    // a frame of 1x1 first, which measures as sides of minus the window's
    // size). Where the window manager announces its frames, only that counts.
    if (const X11Frame *x11 = x11Frame(); x11 && announcesFrames(*x11, static_cast<xcb_window_t>(winId())))
        return std::nullopt;
    const QMargins measured = window->frameMargins();
    const bool framed = !measured.isNull() && measured.left() >= 0 && measured.top() >= 0
                        && measured.right() >= 0 && measured.bottom() >= 0;
    return framed ? std::optional(measured) : std::nullopt;
}

bool TFormWindow::nativeEvent(const QByteArray &eventType, void *message, qintptr *result)
{
    // The window manager's announcement of a new frame comes with no event
    // of Qt's own.
    const X11Frame *x11 = eventType == "xcb_generic_event_t" ? x11Frame() : nullptr;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if (x11 && (event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->atom == x11->extents)
            QTimer::singleShot(0, this, [this] { CheckFrame(); });
    }
    return QWidget::nativeEvent(eventType, message, result);
}

void TFormWindow::closeEvent(QCloseEvent *event)
{
    // The form decides, and hides itself if it agrees; Qt must not close the
    // window behind its back.
    event->ignore();
    m_form.CloseRequested();
}

void TFormWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape dismisses a dialog as its close box does, which is what every
    // dialog on the desktop has taught its users; a main window keeps it
    // for its controls. The key reaches the window only when the focused
    // control has no use for it.
    if (windowType() == Qt::Dialog && event->matches(QKeySequence::Cancel)) {
        m_form.CloseRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TFormWindow::CheckFrame()
{
    if (!isVisible())
        return;
    const std::optional<QMargins> frame = Frame();
    if (!frame || frame == m_frame)
        return;
    m_frame = frame;
    m_form.FrameChanged(*frame);
}
