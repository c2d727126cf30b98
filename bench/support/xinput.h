#ifndef XINPUT_H
#define XINPUT_H

#include "benchclock.h"

#include <xcb/xcb.h>

#include <cstdint>

// The benchmark's hands: pointer and key input sent through the X server's
// test extension, so that a click travels the way a user's does, through
// the server and the window manager, before the program sees it.
class XInput
{
public:
    // Connects to the server that "display" names, or $DISPLAY where it is
    // null; throws std::runtime_error when there is none or it lacks the
    // test extension.
    explicit XInput(const char *display = nullptr);
    ~XInput();

    XInput(const XInput &) = delete;
    XInput &operator=(const XInput &) = delete;

    // Moves the pointer to a point given in a window's own coordinates, at
    // the place the server has that window now: where the user sees it.
    void MoveTo(xcb_window_t window, int x, int y);
    void PressButton();
    // Returns the moment the release left for the server: a push button acts
    // on it.
    BenchClock::time_point ReleaseButton();

    // Presses and releases the key that types the given keysym (0x20 for
    // the space bar).
    void TapKey(std::uint32_t keysym);

private:
    void Send(std::uint8_t type, std::uint8_t detail, std::int16_t x = 0, std::int16_t y = 0);
    std::uint8_t KeycodeOf(std::uint32_t keysym) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

#endif
