/*
 * Fakes pointer and key input on an X server over a connection of its own. Positions and keysyms
 * are first turned into root coordinates and keycodes by asking the server, and then Send hands
 * each event to the test extension and flushes it. Buttons act wherever the pointer stands, so a
 * click is MoveTo, PressButton and ReleaseButton in that order.
 */
#include "xinput.h"
#include "formkit/core/cmemory.h"

#include <xcb/xtest.h>

#include <stdexcept>

namespace {

constexpr std::uint8_t LeftButton = 1;

} // namespace

XInput::XInput(const char *display)
{
    m_connection = xcb_connect(display, nullptr);
    // xcb_connect returns an object even when it fails, and no destructor runs for a constructor
    // that throws, so the failures here disconnect by hand.
    if (xcb_connection_has_error(m_connection)) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("no X server: set DISPLAY");
    }
    const TCMemory<xcb_test_get_version_reply_t> version(
        xcb_test_get_version_reply(m_connection, xcb_test_get_version(m_connection, 2, 1), nullptr));
    if (!version) {
        xcb_disconnect(m_connection);
        throw std::runtime_error("the X server has no test extension to send input with");
    }
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
}

XInput::~XInput()
{
    xcb_disconnect(m_connection);
}

void XInput::MoveTo(xcb_window_t window, int x, int y)
{
    const TCMemory<xcb_translate_coordinates_reply_t> onScreen(xcb_translate_coordinates_reply(
        m_connection,
        xcb_translate_coordinates(m_connection, window, m_root, static_cast<std::int16_t>(x),
                                  static_cast<std::int16_t>(y)),
        nullptr));
    if (!onScreen)
        throw std::runtime_error("the window to point at is not on the screen");
    Send(XCB_MOTION_NOTIFY, 0, onScreen->dst_x, onScreen->dst_y);
}

void XInput::PressButton()
{
    Send(XCB_BUTTON_PRESS, LeftButton);
}

BenchClock::time_point XInput::ReleaseButton()
{
    // Taken before the send, so that the request's own way to the server counts in what is
    // measured from here.
    const BenchClock::time_point at = BenchClock::now();
    Send(XCB_BUTTON_RELEASE, LeftButton);
    return at;
}

void XInput::TapKey(std::uint32_t keysym)
{
    const std::uint8_t keycode = KeycodeOf(keysym);
    if (!keycode)
        throw std::runtime_error("the X server's keyboard has no key for that keysym");
    Send(XCB_KEY_PRESS, keycode);
    Send(XCB_KEY_RELEASE, keycode);
}

void XInput::Send(std::uint8_t type, std::uint8_t detail, std::int16_t x, std::int16_t y)
{
    xcb_test_fake_input(m_connection, type, detail, XCB_CURRENT_TIME, type == XCB_MOTION_NOTIFY ? m_root : XCB_NONE, x,
                        y, 0);
    // xcb only queues the request; unflushed, the event could wait in the buffer.
    xcb_flush(m_connection);
}

std::uint8_t XInput::KeycodeOf(std::uint32_t keysym) const
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    const auto count = static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1);
    const TCMemory<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr));
    if (!mapping)
        return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int perKeycode = mapping->keysyms_per_keycode;
    const int total = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    for (int i = 0; i < total; ++i) {
        // The list holds perKeycode keysyms for each keycode in turn: with a lowest keycode of 8
        // and 7 keysyms each, index 399 gives 8 + 399 / 7 = 65.
        if (keysyms[i] == keysym)
            return static_cast<std::uint8_t>(setup->min_keycode + i / perKeycode);
    }
    return 0;
}
