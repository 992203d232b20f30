// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>

namespace tolvenar::resources {

namespace {
constexpr const char *kFontDir = "/usr/share/fonts/truetype/liberation2/";
// No text is set in italics: registering those faces too would only cost
// start-up time (each file is read and parsed).
constexpr const char *kFiles[] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"};
} // namespace

bool installFonts()
{
    bool all = true;
    for (const char *file : kFiles) {
        if (QFontDatabase::addApplicationFont(QString::fromLatin1(kFontDir) + QLatin1String(file)) <
            0)
            all = false;
    }
    const QString liberation = QStringLiteral("Liberation Sans");
    QFont::insertSubstitution(QStringLiteral("Arial"), liberation);
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), liberation);
    return all;
}

QFont arial(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

} // namespace tolvenar::resources
