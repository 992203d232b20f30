// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

namespace tolvenar::ui {

// Runs one command the user gave (an icon click, an input change). An error
// it raises ends that command only: it is shown in the error box here, before
// it can unwind through the signal that started the command, which Qt does
// not allow. Application::notify stays as the backstop for event handlers.
void runCommand(const std::function<void()> &command);

// A slot that runs `handler` of `receiver` as a command.
template <class Receiver> auto commandSlot(Receiver *receiver, void (Receiver::*handler)())
{
    return [receiver, handler] { runCommand([receiver, handler] { (receiver->*handler)(); }); };
}

} // namespace tolvenar::ui
