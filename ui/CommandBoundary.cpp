// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandBoundary.h"

#include "Application.h"

#include <exception>

namespace tolvenar::ui {

// Calls the command inside the try block, so even an empty std::function, which throws
// std::bad_function_call, ends in the error box.
void runCommand(const std::function<void()> &command)
{
    try {
        command();
    } catch (const std::exception &error) {
        Application::showError(QString::fromUtf8(error.what()));
    } catch (...) {
        Application::showError(QStringLiteral("Erreur inattendue"));
    }
}

} // namespace tolvenar::ui
