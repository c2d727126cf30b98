#ifndef XWINDOWWATCHER_H
#define XWINDOWWATCHER_H

#include "benchclock.h"

#include <xcb/xcb.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The benchmark's own connection to the X server, on which it sees windows
// appear and disappear: a thread of its own takes the server's notices as
// they arrive and stamps them, so that a moment is measured where the
// desktop's user would see it, not where a program thinks it happened.
//
// A window manager puts each client window in a frame of its own. A client
// is shown once it and its frame are mapped, and hidden once nothing of it
// is left on the screen: its frame unmapped, or the window itself when it
// has no frame. In between, the client's own window may already be
// unmapped while the window manager has yet to take its frame away.
class XWindowWatcher
{
public:
    enum class Seen {
        Shown,
        Unmapped, // the client's own window, its frame perhaps still there
        Hidden,
        Drawn, // the area that WatchDrawnContent names holds text, once a show
    };

    // A rectangle in a client window's own coordinates.
    struct Area
    {
        std::int16_t X, Y;
        std::uint16_t Width, Height;
    };

    struct Change
    {
        xcb_window_t Window;
        Seen What;
        BenchClock::time_point At;
    };

    // Connects to the server that "display" names, or $DISPLAY where it is
    // null; throws std::runtime_error when there is none.
    explicit XWindowWatcher(const char *display = nullptr);
    ~XWindowWatcher();

    XWindowWatcher(const XWindowWatcher &) = delete;
    XWindowWatcher &operator=(const XWindowWatcher &) = delete;

    // Follows one client window, from its state now on.
    void Watch(xcb_window_t window);

    // Follows every top-level window created from now on.
    void WatchNewWindows();

    // From now on, a new window is also reported Drawn the first time its
    // client has painted text into the area after it is shown: dark pixels
    // on a light face, as a button's caption is. Throws std::runtime_error when the server cannot
    // report what is drawn (its damage extension).
    void WatchDrawnContent(Area area);

    // Called on the watcher's thread after every change, to wake whoever
    // waits for one.
    void SetListener(std::function<void()> listener);

    // The first change of the given kind after a moment: of one window, or of
    // any window when window is 0.
    std::optional<Change> FirstChange(xcb_window_t window, Seen what, BenchClock::time_point after) const;

    // Blocks until such a change has come, for at most the timeout; for
    // callers without an event loop.
    std::optional<Change> WaitForChange(xcb_window_t window, Seen what, BenchClock::time_point after,
                                        std::chrono::milliseconds timeout) const;

    // Blocks until count changes of the given kind, of any windows, have
    // come after a moment, for at most the timeout; the last of them.
    std::optional<Change> WaitForChanges(Seen what, BenchClock::time_point after, std::size_t count,
                                         std::chrono::milliseconds timeout) const;

    // Forgets the changes seen so far.
    void ClearChanges();

private:
    struct Client
    {
        xcb_window_t Frame = 0;
        bool Mapped = false;
        bool FrameMapped = false;
        bool Shown = false;
        bool Hidden = true;
        std::uint32_t Damage = 0; // what the client draws, when it is watched
        bool Drawn = false;
        bool DrawnUnread = false; // drawn while it could not be read back
    };

    void Listen();
    void Handle(const xcb_generic_event_t &event, BenchClock::time_point at);
    void Follow(xcb_window_t window, BenchClock::time_point at);
    void SetFrame(xcb_window_t window, xcb_window_t frame);
    void SetMapped(xcb_window_t window, bool mapped);
    void Forget(xcb_window_t window);
    void Update(xcb_window_t window, Client &client, BenchClock::time_point at);
    void Damaged(xcb_window_t window, BenchClock::time_point at);
    bool HasText(xcb_window_t window) const;
    std::optional<Change> FindChange(xcb_window_t window, Seen what, BenchClock::time_point after) const;
    std::optional<Change> FindChanges(Seen what, BenchClock::time_point after, std::size_t count) const;
    bool IsMapped(xcb_window_t window) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_wakeWindow = 0;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_watchNew = false;
    std::optional<Area> m_contentArea;
    std::uint8_t m_damageNotify = 0; // the damage extension's event
    std::map<xcb_window_t, Client> m_clients;
    std::map<xcb_window_t, xcb_window_t> m_frames; // frame -> client
    std::vector<Change> m_changes;
    std::function<void()> m_listener;

    std::thread m_thread;
};

#endif
