// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TracingWindow.h"

namespace tolvenar::ui::tracing {

// Reads a recording from `path` and finds its marks; or the French reason,
// naming the file, why it cannot.
OpenedFile openTracingFile(const QString &path);

} // namespace tolvenar::ui::tracing
