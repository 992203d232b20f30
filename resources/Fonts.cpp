// SPDX-License-Identifier: GPL-3.0-or-later
#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>

#include <fontconfig/fontconfig.h>

#include <future>

namespace tolvenar::resources {

namespace {
constexpr const char *kFontDir = "/usr/share/fonts/truetype/liberation2/";
// No text is set in italics: registering those faces too would only cost
// start-up time (each file is read and parsed).
constexpr const char *kFiles[] = {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf"};

std::future<FcConfig *> &pendingConfiguration()
{
    static std::future<FcConfig *> pending;
    return pending;
}
} // namespace

FcConfig *loadFontConfiguration()
{
    // What fontconfig's own first use does, less the reading of every
    // template in conf.avail: those are parsed only to describe them and
    // change no rule, yet they are a third of the time.
    FcConfig *config = FcConfigCreate();
    if (config == nullptr)
        return nullptr;
    bool usable = FcConfigParseAndLoad(config, nullptr, FcTrue) == FcTrue;
    if (usable) {
        // Without a cache folder fontconfig's own start adds default ones
        // (and warns): leave such a configuration to it.
        FcStrList *caches = FcConfigGetCacheDirs(config);
        usable = caches != nullptr && FcStrListNext(caches) != nullptr;
        if (caches != nullptr)
            FcStrListDone(caches);
    }
    if (!usable || FcConfigBuildFonts(config) != FcTrue) {
        FcConfigDestroy(config);
        return nullptr;
    }
    return config;
}

void startFontConfiguration()
{
    std::future<FcConfig *> &pending = pendingConfiguration();
    if (!pending.valid())
        pending = std::async(std::launch::async, loadFontConfiguration);
}

bool installFonts()
{
    std::future<FcConfig *> &pending = pendingConfiguration();
    if (pending.valid()) {
        if (FcConfig *config = pending.get()) {
            // Made current before Qt's font database asks fontconfig for its
            // fonts, so fontconfig never reads its configuration twice.
            FcConfigSetCurrent(config);
            FcConfigDestroy(config); // the current configuration holds its own reference
        }
    }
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
