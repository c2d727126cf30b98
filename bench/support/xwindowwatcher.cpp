#include "xwindowwatcher.h"
#include "formkit/core/cmemory.h"

#include <xcb/damage.h>

#include <stdexcept>

namespace {

constexpr std::uint32_t ClientEvents = XCB_EVENT_MASK_STRUCTURE_NOTIFY;

std::uint8_t eventType(const xcb_generic_event_t &event)
{
    return static_cast<std::uint8_t>(event.response_type & 0x7f);
}

} // namespace

XWindowWatcher::XWindowWatcher(const char *display)
{
    m_connection = xcb_connect(display, nullptr);
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("no X server: set DISPLAY");
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_root = screen->root;

    // Window managers put their frames at the top level, so the root's
    // notices tell when a frame comes and goes.
    const std::uint32_t rootEvents = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &rootEvents);

    // A window of our own, never mapped: an event sent to it wakes the
    // listening thread when the watcher ends.
    m_wakeWindow = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_wakeWindow, m_root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, 0, nullptr);
    xcb_flush(m_connection);
    m_thread = std::thread([this] { Listen(); });
}

XWindowWatcher::~XWindowWatcher()
{
    xcb_client_message_event_t wake{};
    wake.response_type = XCB_CLIENT_MESSAGE;
    wake.format = 32;
    wake.window = m_wakeWindow;
    wake.type = XCB_ATOM_NONE;
    // With no event mask the server hands the event to the window's creator.
    xcb_send_event(m_connection, 0, m_wakeWindow, 0, reinterpret_cast<const char *>(&wake));
    xcb_flush(m_connection);
    m_thread.join();
    xcb_disconnect(m_connection);
}

void XWindowWatcher::Watch(xcb_window_t window)
{
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &ClientEvents);
    const auto tree = TCMemory<xcb_query_tree_reply_t>(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    const xcb_window_t parent = tree && tree->parent != m_root ? tree->parent : 0;
    const bool mapped = IsMapped(window);
    const bool frameMapped = parent && IsMapped(parent);

    const std::lock_guard lock(m_mutex);
    Client &client = m_clients[window];
    client.Frame = parent;
    client.Mapped = mapped;
    client.FrameMapped = frameMapped;
    client.Shown = mapped && (!parent || frameMapped);
    client.Hidden = parent ? !frameMapped : !mapped;
    if (parent)
        m_frames[parent] = window;
}

void XWindowWatcher::WatchNewWindows()
{
    const std::lock_guard lock(m_mutex);
    m_watchNew = true;
}

void XWindowWatcher::WatchDrawnContent(Area area)
{
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (!extension || !extension->present)
        throw std::runtime_error("the X server has no damage extension");
    const auto version = TCMemory<xcb_damage_query_version_reply_t>(xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    if (!version)
        throw std::runtime_error("the X server's damage extension does not answer");
    const std::lock_guard lock(m_mutex);
    m_damageNotify = static_cast<std::uint8_t>(extension->first_event + XCB_DAMAGE_NOTIFY);
    m_contentArea = area;
}

void XWindowWatcher::SetListener(std::function<void()> listener)
{
    const std::lock_guard lock(m_mutex);
    m_listener = std::move(listener);
}

std::optional<XWindowWatcher::Change> XWindowWatcher::FirstChange(xcb_window_t window, Seen what,
                                                                  BenchClock::time_point after) const
{
    const std::lock_guard lock(m_mutex);
    return FindChange(window, what, after);
}

std::optional<XWindowWatcher::Change> XWindowWatcher::WaitForChange(xcb_window_t window, Seen what,
                                                                    BenchClock::time_point after,
                                                                    std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return FindChange(window, what, after).has_value(); });
    return FindChange(window, what, after);
}

std::optional<XWindowWatcher::Change> XWindowWatcher::WaitForChanges(Seen what, BenchClock::time_point after,
                                                                     std::size_t count,
                                                                     std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, timeout, [&] { return FindChanges(what, after, count).has_value(); });
    return FindChanges(what, after, count);
}

void XWindowWatcher::ClearChanges()
{
    const std::lock_guard lock(m_mutex);
    m_changes.clear();
}

void XWindowWatcher::Listen()
{
    while (xcb_generic_event_t *raw = xcb_wait_for_event(m_connection)) {
        const auto event = TCMemory<xcb_generic_event_t>(raw);
        const BenchClock::time_point at = BenchClock::now();
        if (eventType(*event) == XCB_CLIENT_MESSAGE
            && reinterpret_cast<const xcb_client_message_event_t *>(event.get())->window == m_wakeWindow)
            return;
        bool changed = false;
        std::function<void()> listener;
        {
            const std::lock_guard lock(m_mutex);
            const std::size_t before = m_changes.size();
            Handle(*event, at);
            changed = m_changes.size() != before;
            listener = m_listener;
        }
        if (changed) {
            m_changed.notify_all();
            if (listener)
                listener();
        }
    }
}

// Called with the lock held.
void XWindowWatcher::Handle(const xcb_generic_event_t &event, BenchClock::time_point at)
{
    xcb_window_t window = 0;
    if (m_damageNotify && eventType(event) == m_damageNotify) {
        Damaged(reinterpret_cast<const xcb_damage_notify_event_t &>(event).drawable, at);
        return;
    }
    switch (eventType(event)) {
    case XCB_CREATE_NOTIFY: {
        const auto &created = reinterpret_cast<const xcb_create_notify_event_t &>(event);
        if (m_watchNew && created.parent == m_root && !created.override_redirect)
            Follow(created.window, at);
        return;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto &reparented = reinterpret_cast<const xcb_reparent_notify_event_t &>(event);
        window = reparented.window;
        SetFrame(window, reparented.parent == m_root ? 0 : reparented.parent);
        break;
    }
    case XCB_MAP_NOTIFY:
        window = reinterpret_cast<const xcb_map_notify_event_t &>(event).window;
        SetMapped(window, true);
        break;
    case XCB_UNMAP_NOTIFY: {
        window = reinterpret_cast<const xcb_unmap_notify_event_t &>(event).window;
        const auto client = m_clients.find(window);
        if (client != m_clients.end() && client->second.Mapped)
            m_changes.push_back({window, Seen::Unmapped, at});
        SetMapped(window, false);
        break;
    }
    case XCB_DESTROY_NOTIFY:
        window = reinterpret_cast<const xcb_destroy_notify_event_t &>(event).window;
        SetMapped(window, false);
        break;
    default:
        return;
    }
    const auto frame = m_frames.find(window);
    const xcb_window_t client = frame != m_frames.end() ? frame->second : window;
    const auto found = m_clients.find(client);
    if (found != m_clients.end())
        Update(client, found->second, at);
    if (eventType(event) == XCB_DESTROY_NOTIFY)
        Forget(window);
}

void XWindowWatcher::Follow(xcb_window_t window, BenchClock::time_point at)
{
    xcb_change_window_attributes(m_connection, window, XCB_CW_EVENT_MASK, &ClientEvents);
    Client &client = m_clients.try_emplace(window).first->second;
    if (m_contentArea) {
        client.Damage = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, client.Damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    }
    // On a busy machine this thread may come to the window's creation only
    // after the window manager has framed and mapped it, notices that no
    // one was listening for: start from where the window stands now.
    const auto tree = TCMemory<xcb_query_tree_reply_t>(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr));
    // Come to that late, a window manager's frame already holds the client
    // it was made for, and may be mapped: it is that client's frame, never a
    // window shown of its own, whatever the reparenting's notice says later.
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            if (children[i] != window && m_clients.count(children[i])) {
                const xcb_window_t framed = children[i];
                SetFrame(framed, window); // forgets the frame as a client
                Client &inside = m_clients[framed];
                inside.FrameMapped = IsMapped(window);
                Update(framed, inside, at);
                return;
            }
        }
    }
    if (tree && tree->parent != m_root) {
        SetFrame(window, tree->parent);
        client.FrameMapped = IsMapped(tree->parent);
    }
    client.Mapped = IsMapped(window);
    client.DrawnUnread = client.Damage && client.Mapped;
    Update(window, client, at);
}

void XWindowWatcher::SetFrame(xcb_window_t window, xcb_window_t frame)
{
    const auto found = m_clients.find(window);
    if (found == m_clients.end())
        return;
    Client &client = found->second;
    if (client.Frame)
        m_frames.erase(client.Frame);
    client.Frame = frame;
    client.FrameMapped = false;
    if (frame) {
        // The frame was created as a top-level window like any client.
        m_clients.erase(frame);
        m_frames[frame] = window;
    }
}

void XWindowWatcher::SetMapped(xcb_window_t window, bool mapped)
{
    const auto frame = m_frames.find(window);
    if (frame != m_frames.end()) {
        m_clients[frame->second].FrameMapped = mapped;
        return;
    }
    const auto client = m_clients.find(window);
    if (client != m_clients.end())
        client->second.Mapped = mapped;
}

void XWindowWatcher::Forget(xcb_window_t window)
{
    const auto frame = m_frames.find(window);
    if (frame != m_frames.end()) {
        m_clients[frame->second].Frame = 0;
        m_frames.erase(frame);
        return;
    }
    m_clients.erase(window);
}

void XWindowWatcher::Update(xcb_window_t window, Client &client, BenchClock::time_point at)
{
    const bool shown = client.Mapped && (!client.Frame || client.FrameMapped);
    const bool hidden = client.Frame ? !client.FrameMapped : !client.Mapped;
    if (shown && !client.Shown) {
        m_changes.push_back({window, Seen::Shown, at});
        // What was drawn before the window could be read back (while its
        // frame was still unmapped, or before this thread followed it) is
        // on the screen from now on.
        if (client.DrawnUnread && !client.Drawn && HasText(window)) {
            client.Drawn = true;
            m_changes.push_back({window, Seen::Drawn, at});
        }
    }
    if (hidden && !client.Hidden) {
        m_changes.push_back({window, Seen::Hidden, at});
        // Shown again, it is drawn again: an unmapped window keeps nothing
        // of what it showed.
        client.Drawn = false;
        client.DrawnUnread = false;
    }
    client.Shown = shown;
    client.Hidden = hidden;
}

// Called with the lock held. The damage is taken away before the area is
// read, so that whatever the client draws next is reported again.
void XWindowWatcher::Damaged(xcb_window_t window, BenchClock::time_point at)
{
    const auto found = m_clients.find(window);
    if (found == m_clients.end() || !found->second.Damage)
        return;
    Client &client = found->second;
    xcb_damage_subtract(m_connection, client.Damage, XCB_NONE, XCB_NONE);
    xcb_flush(m_connection);
    if (client.Drawn)
        return;
    if (!client.Shown) {
        client.DrawnUnread = true;
        return;
    }
    if (!HasText(window))
        return;
    client.Drawn = true;
    m_changes.push_back({window, Seen::Drawn, at});
}

// Text is dark on the light face of the window and its buttons; a few
// such pixels in the area are a caption.
bool XWindowWatcher::HasText(xcb_window_t window) const
{
    constexpr int DarkLevel = 96;
    constexpr int TextPixels = 5;
    const Area &area = *m_contentArea;
    const auto image = TCMemory<xcb_get_image_reply_t>(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, area.X, area.Y, area.Width, area.Height, ~0U),
        nullptr));
    // Every visual of a 24-bit screen keeps a pixel in four bytes: blue,
    // green, red and one unused.
    if (!image || (image->depth != 24 && image->depth != 32))
        return false;
    const std::uint8_t *pixels = xcb_get_image_data(image.get());
    const int length = xcb_get_image_data_length(image.get());
    int dark = 0;
    for (int i = 0; i + 3 < length; i += 4) {
        if (pixels[i] < DarkLevel && pixels[i + 1] < DarkLevel && pixels[i + 2] < DarkLevel)
            ++dark;
    }
    return dark >= TextPixels;
}

std::optional<XWindowWatcher::Change> XWindowWatcher::FindChange(xcb_window_t window, Seen what,
                                                                 BenchClock::time_point after) const
{
    for (const Change &change : m_changes) {
        if (change.What == what && change.At > after && (!window || change.Window == window))
            return change;
    }
    return std::nullopt;
}

std::optional<XWindowWatcher::Change> XWindowWatcher::FindChanges(Seen what, BenchClock::time_point after,
                                                                  std::size_t count) const
{
    std::size_t found = 0;
    for (const Change &change : m_changes) {
        if (change.What == what && change.At > after && ++found == count)
            return change;
    }
    return std::nullopt;
}

bool XWindowWatcher::IsMapped(xcb_window_t window) const
{
    const auto attributes = TCMemory<xcb_get_window_attributes_reply_t>(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
    return attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}
