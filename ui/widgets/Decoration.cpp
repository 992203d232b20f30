// SPDX-License-Identifier: GPL-3.0-or-later
#include "Decoration.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>

namespace tolvenar::ui {

namespace {

// A manager that supports the request answers within milliseconds; the
// bound only keeps a stuck one from holding the program.
constexpr std::chrono::milliseconds kAnswerDeadline{500};
// Pause between two reads of the property: at 2 ms, the 500 ms deadline allows at most about 250
// reads, fewer once each round trip to the server is counted.
constexpr std::chrono::milliseconds kPollInterval{2};

// xcb hands out replies allocated with malloc, so they must go back through free; the default
// delete of unique_ptr would not match.
struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Waits for the server's reply. The 0 asks for the atom to be created when the name is still
// unknown, so XCB_ATOM_NONE means that the request itself failed.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Reads up to `length` 32-bit units from the start of the property and leaves it in place. A
// property that is unset still gives a non-null reply, with format 0 and no value, so callers
// check the format or length as well as the pointer.
Reply<xcb_get_property_reply_t> property(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name,
                                         xcb_atom_t type, std::uint32_t length)
{
    return Reply<xcb_get_property_reply_t>(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, type, 0, length), nullptr));
}

bool hasWindowManager(xcb_connection_t *c, xcb_window_t root)
{
    const auto check = property(c, root, atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW, 1);
    return check && xcb_get_property_value_length(check.get()) >= 4;
}

bool supports(xcb_connection_t *c, xcb_window_t root, xcb_atom_t feature)
{
    // Room for 4096 atoms; a feature listed beyond that would not be found.
    const auto supported = property(c, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 4096);
    if (!supported || supported->format != 32)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(supported.get()));
    // The length is in bytes and an atom takes four: 240 bytes are 60 atoms.
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    return std::find(atoms, atoms + count, feature) != atoms + count;
}

// The X11 connection, on the xcb platform only: other platforms may offer
// one too (offscreen, for GLX), but their windows are not X11 windows.
xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11 != nullptr ? x11->connection() : nullptr;
    return c != nullptr && xcb_connection_has_error(c) == 0 ? c : nullptr;
}

// The _NET_FRAME_EXTENTS of `window`, once the window manager has set them.
std::optional<QMargins> frameExtents(xcb_connection_t *c, xcb_window_t window)
{
    const auto answer = property(c, window, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
    if (!answer || answer->format != 32 || xcb_get_property_value_length(answer.get()) != 16)
        return std::nullopt;
    // QMargins takes left, top, right, bottom, hence the swapped middle indices: 1, 2, 24, 3 from
    // the manager becomes QMargins(1, 24, 2, 3).
    const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(answer.get()));
    // left, right, top, bottom
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                    static_cast<int>(v[3]));
}

} // namespace

QRect outerFrame(const QWidget *window)
{
    xcb_connection_t *c = x11Connection();
    if (c == nullptr || window->windowHandle() == nullptr)
        return window->frameGeometry();
    const auto id = static_cast<xcb_window_t>(window->windowHandle()->winId());
    // While no extents are set the margins are zero, and the result is the bare client geometry.
    return window->geometry().marginsAdded(frameExtents(c, id).value_or(QMargins()));
}

std::optional<QMargins> expectedDecoration(QWidget *window)
{
    xcb_connection_t *c = window != nullptr ? x11Connection() : nullptr;
    if (c == nullptr)
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Zero margins are a definite answer here, unlike the nullopt returned when the decoration is
    // unknown.
    if (!hasWindowManager(c, root))
        return QMargins();
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    if (!supports(c, root, request))
        return std::nullopt;

    // The manager answers by setting the window's frame extents.
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // Sent to the root window with the substructure masks, which is how a client message reaches
    // the window manager; message.window says which window is meant.
    xcb_send_event(c, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    xcb_flush(c);
    const auto deadline = std::chrono::steady_clock::now() + kAnswerDeadline;
    // Blocks the calling thread without running Qt's event loop. The property is read before the
    // first sleep, so extents already set return at once.
    do {
        if (const std::optional<QMargins> told = frameExtents(c, id))
            return told;
        std::this_thread::sleep_for(kPollInterval);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::nullopt;
}

} // namespace tolvenar::ui
