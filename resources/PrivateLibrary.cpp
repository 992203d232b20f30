// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrivateLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <stdexcept>

#include <dlfcn.h>

namespace tolvenar::resources {

QString privateLibraryPath(const QString &fileName)
{
    // The folder of the library this function is in: the program's private
    // library folder, which the program found from its own.
    Dl_info self{};
    QString folder = QCoreApplication::applicationDirPath();
    if (dladdr(reinterpret_cast<const void *>(&privateLibraryPath), &self) != 0 &&
        self.dli_fname != nullptr)
        folder = QFileInfo(QFile::decodeName(self.dli_fname)).absolutePath();
    return folder + QLatin1Char('/') + fileName;
}

QFunctionPointer privateLibraryEntry(const QString &fileName, const char *symbol,
                                     const QString &failure)
{
    QLibrary library(privateLibraryPath(fileName));
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const QFunctionPointer entry = library.resolve(symbol);
    if (entry == nullptr)
        throw std::runtime_error(
            QStringLiteral("%1 : %2").arg(failure, library.errorString()).toStdString());
    return entry;
}

} // namespace tolvenar::resources
