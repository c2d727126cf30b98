#include "formkit/windowing/x11framesource.h"
#include "formkit/core/cmemory.h"
#include "formkit/forms/firstpaintwatcher.h"
#include "formkit/forms/framewatcher.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace {

xcb_connection_t *qtConnection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_intern_atom_cookie_t askForAtom(xcb_connection_t *connection, const QByteArray &name)
{
    return xcb_intern_atom(connection, false, static_cast<uint16_t>(name.size()), name.constData());
}

xcb_atom_t atomOf(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    const TCMemory<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t nativeWindow(const QWidget &window)
{
    return static_cast<xcb_window_t>(window.internalWinId());
}

// The X server counts the screen's pixels, Qt those of the design.
qreal pixelRatio(const QWidget &window)
{
    return window.windowHandle() ? window.windowHandle()->devicePixelRatio() : 1.0;
}

} // namespace

struct TX11FrameSource::Connection
{
    xcb_connection_t *connection = nullptr;
    xcb_atom_t request = XCB_ATOM_NONE; // a client message to the window manager
    xcb_atom_t extents = XCB_ATOM_NONE; // the window's property: left, right, top, bottom
    xcb_atom_t supported = XCB_ATOM_NONE; // the root's list of what the window manager does
    // Asked and not yet read: xcb keeps an answer until it is read, and one
    // read only once it is needed has mostly arrived by then, while the
    // program waited for the X server on Qt's account.
    std::optional<std::array<xcb_intern_atom_cookie_t, 3>> atomsAsked;
    std::optional<xcb_get_property_cookie_t> supportedAsked;
};

bool TX11FrameSource::Available()
{
    return qtConnection() != nullptr;
}

TX11FrameSource::TX11FrameSource(QObject *parent) : QObject(parent), m_x11(std::make_unique<Connection>())
{
    xcb_connection_t *connection = qtConnection();
    m_x11->connection = connection;
    m_x11->atomsAsked = {askForAtom(connection, "_NET_REQUEST_FRAME_EXTENTS"),
                         askForAtom(connection, "_NET_FRAME_EXTENTS"), askForAtom(connection, "_NET_SUPPORTED")};
    qGuiApp->installNativeEventFilter(this);
}

TX11FrameSource::~TX11FrameSource()
{
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
    if (!qtConnection())
        return;
    if (m_x11->atomsAsked) {
        for (const xcb_intern_atom_cookie_t cookie : *m_x11->atomsAsked)
            xcb_discard_reply(m_x11->connection, cookie.sequence);
    }
    if (m_x11->supportedAsked)
        xcb_discard_reply(m_x11->connection, m_x11->supportedAsked->sequence);
    for (const Watched &watched : m_watched)
        DiscardAnswers(watched);
}

void TX11FrameSource::DiscardAnswers(const Watched &watched) const
{
    for (const std::optional<unsigned int> asked : {watched.extentsAsked, watched.landingAsked}) {
        if (asked)
            xcb_discard_reply(m_x11->connection, *asked);
    }
}

void TX11FrameSource::ReadAtoms()
{
    const auto asked = std::exchange(m_x11->atomsAsked, std::nullopt);
    if (!asked)
        return;
    m_x11->request = atomOf(m_x11->connection, (*asked)[0]);
    m_x11->extents = atomOf(m_x11->connection, (*asked)[1]);
    m_x11->supported = atomOf(m_x11->connection, (*asked)[2]);
}

void TX11FrameSource::Watch(QWidget &window, TFrameListener listener)
{
    const bool madeBefore = window.testAttribute(Qt::WA_WState_Created);
    window.winId();
    ReadAtoms();
    if (!m_rootKnown)
        FindScreen(nativeWindow(window));
    auto *watcher = new TFrameWatcher(window, *this, std::move(listener)); // the window's child
    Watched &watched = m_watched.emplace_back();
    watched.window = &window;
    watched.watcher = watcher;
    // Of a window made before, nothing says it was never on screen.
    watched.mappedBefore = madeBefore;
    connect(&window, &QObject::destroyed, this, &TX11FrameSource::Forget);
    // The property may be there already on a window made before: a window
    // manager sets it on a window it has seen, and says nothing more. A
    // window made just now is new to the window manager, and has none.
    if (madeBefore)
        AskAnnouncedFrame(watched);
    RequestFrame(window);
}

// Reading an answer asked for before changes nothing that the source tells.
std::optional<QMargins> TX11FrameSource::Frame(const QWidget &window) const
{
    return const_cast<TX11FrameSource *>(this)->CurrentFrame(window);
}

std::optional<QMargins> TX11FrameSource::CurrentFrame(const QWidget &window)
{
    if (Watched *watched = Find(window); watched && Announced(*watched))
        return watched->announced;
    // Qt measures no frame around a hidden window, whatever the window
    // manager does: what it does is read once a window is on screen.
    if (!window.isVisible())
        return std::nullopt;
    // Qt measures the frame from the windows around ours, and gets it wrong
    // while the window manager is still framing the window (kwin puts it in
    // a frame of 1x1 first, which measures as sides of minus the window's
    // size). Where the window manager announces its frames, only that
    // counts; where it never does (fluxbox), the measurement is all there is.
    if (AnnouncesFrames())
        return std::nullopt;
    return m_measured.Frame(window);
}

// Qt tells the X server where a window goes only where its own idea of the
// window's place changes, and some window managers (metacity, mutter) move
// a window that they stop framing to where its frame was: shown again, it
// would come up one title bar higher.
void TX11FrameSource::PlaceHidden(QWidget &window, const QPoint &position)
{
    if (window.isVisible() || !window.testAttribute(Qt::WA_WState_Created))
        return;
    QPoint asked = position;
    if (Watched *watched = Find(window)) {
        Announced(*watched);
        // A place that the form worked out with a guessed frame tells
        // nothing of what the window manager does with it: the form puts
        // that window right itself once the frame is known.
        watched->placedAt = watched->announced ? std::optional(position) : std::nullopt;
        if (m_framesAtPlaceAsked && watched->announced)
            asked -= QPoint(watched->announced->left(), watched->announced->top());
    }
    // Qt's own idea of the place goes to the window manager too, in the
    // window's size hints as it is mapped.
    if (asked != window.geometry().topLeft())
        window.setGeometry(QRect(asked, window.size()));
    // A window never mapped is where Qt put it, and Qt puts it where it now
    // belongs as it shows it; moved before the map as well, it would be
    // configured twice, and Qt waits for the X server at each notice of it.
    const Watched *watched = Find(window);
    if (!watched || watched->mappedBefore)
        MoveInside(window, asked);
}

void TX11FrameSource::MoveInside(const QWidget &window, QPoint position)
{
    const qreal ratio = pixelRatio(window);
    const std::array<int32_t, 2> place{qRound(position.x() * ratio), qRound(position.y() * ratio)};
    xcb_configure_window(m_x11->connection, nativeWindow(window), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y,
                         place.data());
    xcb_flush(m_x11->connection);
}

bool TX11FrameSource::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    switch (event->response_type & 0x7f) {
    case XCB_PROPERTY_NOTIFY: {
        ReadAtoms();
        const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (notify->atom == m_x11->extents) {
            if (Watched *watched = FindNative(notify->window)) {
                if (!AnsweredBefore(watched->extentsAsked, notify->sequence))
                    AskAnnouncedFrame(*watched);
                // Told once Qt has taken in the events that came with it,
                // by when the answer has mostly arrived.
                if (watched->watcher)
                    QTimer::singleShot(0, watched->watcher, &TFrameWatcher::Check);
            }
        } else if (notify->atom == m_x11->supported && m_rootKnown && notify->window == m_root) {
            AskSupported();
        }
        break;
    }
    case XCB_MAP_NOTIFY: {
        // Restoring a main window, some window managers (xfwm4, metacity)
        // bring back the dialogs they minimised with it, one the program
        // has since hidden among them where the window manager missed its
        // withdrawal: it stays hidden.
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        Watched *watched = map->event == map->window ? FindNative(map->window) : nullptr;
        if (!watched || !watched->window)
            break;
        watched->mappedBefore = true;
        if (!watched->window->isVisible())
            Withdraw(map->window);
        else
            Mapped(*watched);
        break;
    }
    default:
        break;
    }
    return false;
}

TX11FrameSource::Watched *TX11FrameSource::Find(const QWidget &window)
{
    const auto found = std::find_if(m_watched.begin(), m_watched.end(),
                                    [&window](const Watched &watched) { return watched.window == &window; });
    return found == m_watched.end() ? nullptr : &*found;
}

const TX11FrameSource::Watched *TX11FrameSource::Find(const QWidget &window) const
{
    return const_cast<TX11FrameSource *>(this)->Find(window);
}

TX11FrameSource::Watched *TX11FrameSource::FindNative(std::uint32_t window)
{
    const auto found = std::find_if(m_watched.begin(), m_watched.end(), [window](const Watched &watched) {
        return watched.window && watched.window->testAttribute(Qt::WA_WState_Created)
               && nativeWindow(*watched.window) == window;
    });
    return found == m_watched.end() ? nullptr : &*found;
}

void TX11FrameSource::Forget(QObject *window)
{
    std::erase_if(m_watched, [this, window](const Watched &watched) {
        const bool gone = !watched.window || watched.window == window;
        if (gone)
            DiscardAnswers(watched);
        return gone;
    });
}

// Found once, while the program starts up: the root window, and what its
// window manager does. On a display of one screen, as nearly all are, the
// connection's setup names the root without a question to the X server.
void TX11FrameSource::FindScreen(std::uint32_t window)
{
    const xcb_setup_t *setup = xcb_get_setup(m_x11->connection);
    if (xcb_setup_roots_length(setup) == 1) {
        m_root = xcb_setup_roots_iterator(setup).data->root;
    } else {
        const TCMemory<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(m_x11->connection, xcb_get_geometry(m_x11->connection, window), nullptr));
        if (!geometry)
            return;
        m_root = geometry->root;
    }
    m_rootKnown = true;
    AskSupported();
}

void TX11FrameSource::RequestFrame(const QWidget &window)
{
    if (!m_rootKnown || m_x11->request == XCB_ATOM_NONE)
        return;
    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = nativeWindow(window);
    request.type = m_x11->request;
    xcb_send_event(m_x11->connection, false, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&request));
    xcb_flush(m_x11->connection);
}

// Unmapped, and the window manager told so as the protocol has it for a
// window it may hold minimised (a synthetic UnmapNotify to the root).
void TX11FrameSource::Withdraw(std::uint32_t window)
{
    xcb_unmap_window(m_x11->connection, window);
    xcb_unmap_notify_event_t unmap{};
    unmap.response_type = XCB_UNMAP_NOTIFY;
    unmap.event = m_root;
    unmap.window = window;
    std::array<char, 32> message{};
    static_assert(sizeof(unmap) <= sizeof(message));
    std::memcpy(message.data(), &unmap, sizeof(unmap));
    xcb_send_event(m_x11->connection, false, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, message.data());
    xcb_flush(m_x11->connection);
}

// By the window's own map the window manager has framed it and put the
// frame where it goes. Asked once for each place the form gave: a window
// whose inside is one frame's corner past it was framed at the place
// instead. A window moved once it is on screen has its inside put where it
// is asked to go by every window manager, so the window is moved back.
// The question goes out at the map and its answer is read once the window's
// first content is out: waited for at the map, it would hold that content
// back, and Qt would take in the window manager's later news before it too,
// each with a wait of its own.
void TX11FrameSource::Mapped(Watched &watched)
{
    const std::optional<QPoint> placedAt = std::exchange(watched.placedAt, std::nullopt);
    if (!placedAt || m_framesAtPlaceAsked || !m_rootKnown || !watched.watcher)
        return;
    if (watched.landingAsked)
        xcb_discard_reply(m_x11->connection, *watched.landingAsked);
    watched.landingAsked =
        xcb_translate_coordinates(m_x11->connection, nativeWindow(*watched.window), m_root, 0, 0).sequence;
    watched.landingPlacedAt = *placedAt;
    xcb_flush(m_x11->connection);
    new TFirstPaintWatcher(*watched.window, watched.watcher,
                           [this, window = watched.window] { CheckLanding(*window); });
}

void TX11FrameSource::CheckLanding(const QWidget &window)
{
    Watched *watched = Find(window);
    if (!watched)
        return;
    const std::optional<unsigned int> asked = std::exchange(watched->landingAsked, std::nullopt);
    if (!asked)
        return;
    const TCMemory<xcb_translate_coordinates_reply_t> reply(
        xcb_translate_coordinates_reply(m_x11->connection, xcb_translate_coordinates_cookie_t{*asked}, nullptr));
    const std::optional<QMargins> &frame = Announced(*watched);
    if (!reply || m_framesAtPlaceAsked || !frame)
        return;
    const QPoint corner(frame->left(), frame->top());
    if (corner.isNull())
        return;
    const qreal ratio = pixelRatio(window);
    const QPoint inside(qRound(reply->dst_x / ratio), qRound(reply->dst_y / ratio));
    if (inside != watched->landingPlacedAt + corner)
        return;
    m_framesAtPlaceAsked = true;
    // Qt follows the window to where it landed; a window placed anew since
    // is on its way to where the form now wants it.
    if (window.geometry().topLeft() == inside)
        MoveInside(window, watched->landingPlacedAt);
}

// An event carries the number of the last request that the X server had
// handled when the event happened (its low 16 bits). A question it had not
// handled yet is answered with what the event reports, and need not be
// asked again: a window manager that sets a frame twice in a row costs one
// question.
bool TX11FrameSource::AnsweredBefore(std::optional<unsigned int> asked, std::uint16_t handled)
{
    return asked && static_cast<std::int16_t>(static_cast<std::uint16_t>(*asked) - handled) > 0;
}

// Asked anew, the last answer not yet read tells nothing more.
void TX11FrameSource::AskAnnouncedFrame(Watched &watched)
{
    if (!watched.window || m_x11->extents == XCB_ATOM_NONE)
        return;
    if (watched.extentsAsked)
        xcb_discard_reply(m_x11->connection, *watched.extentsAsked);
    watched.extentsAsked = xcb_get_property(m_x11->connection, false, nativeWindow(*watched.window), m_x11->extents,
                                            XCB_ATOM_CARDINAL, 0, 4)
                               .sequence;
}

const std::optional<QMargins> &TX11FrameSource::Announced(Watched &watched)
{
    const std::optional<unsigned int> asked = std::exchange(watched.extentsAsked, std::nullopt);
    if (!asked || !watched.window)
        return watched.announced;
    const QWidget &window = *watched.window;
    const TCMemory<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_x11->connection, xcb_get_property_cookie_t{*asked}, nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32
        || xcb_get_property_value_length(reply.get()) != 16) {
        watched.announced.reset();
        return watched.announced;
    }
    const qreal ratio = pixelRatio(window);
    const auto *extents = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    const auto scaled = [ratio](quint32 pixels) { return qRound(qreal(pixels) / ratio); };
    watched.announced = QMargins(scaled(extents[0]), scaled(extents[2]), scaled(extents[1]), scaled(extents[3]));
    return watched.announced;
}

void TX11FrameSource::AskSupported()
{
    if (!m_rootKnown || m_x11->supported == XCB_ATOM_NONE || m_x11->extents == XCB_ATOM_NONE)
        return;
    if (m_x11->supportedAsked)
        xcb_discard_reply(m_x11->connection, m_x11->supportedAsked->sequence);
    m_x11->supportedAsked = xcb_get_property(m_x11->connection, false, m_root, m_x11->supported, XCB_ATOM_ATOM, 0,
                                             1024);
}

bool TX11FrameSource::AnnouncesFrames()
{
    const std::optional<xcb_get_property_cookie_t> asked = std::exchange(m_x11->supportedAsked, std::nullopt);
    if (!asked)
        return m_announcesFrames;
    m_announcesFrames = false;
    const TCMemory<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_x11->connection, *asked, nullptr));
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
        return m_announcesFrames;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / int(sizeof(xcb_atom_t));
    m_announcesFrames = std::find(atoms, atoms + count, m_x11->extents) != atoms + count;
    return m_announcesFrames;
}
