// SPDX-License-Identifier: GPL-3.0-or-later
#include "TracingFile.h"

#include <QFileInfo>

namespace tolvenar::ui::tracing {

OpenedFile openTracingFile(const QString &path)
{
    OpenedFile opened;
    opened.error = QStringLiteral("%1 : la lecture des électrocardiogrammes n'est pas encore "
                                  "disponible.")
                       .arg(QFileInfo(path).fileName());
    return opened;
}

} // namespace tolvenar::ui::tracing
