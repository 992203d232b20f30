// SPDX-License-Identifier: GPL-3.0-or-later
// The faces the layouts are drawn for resolve to Liberation Sans, upright, in
// the weight asked for, so text metrics match on every machine.

#include "resources/Fonts.h"
#include "tests/support/GuiTest.h"

#include <QFontInfo>

#include <fontconfig/fontconfig.h>

#include <memory>

namespace {

using ConfigPtr = std::unique_ptr<FcConfig, decltype(&FcConfigDestroy)>;

// What `config` makes of a request for `family`: the file it picks and how
// that file is to be rendered, the settings Qt reads to draw its glyphs.
QString matchOf(FcConfig *config, const char *family, int weight)
{
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, 16);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return QStringLiteral("no match");
    QString text;
    FcChar8 *file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
        text += QString::fromUtf8(reinterpret_cast<const char *>(file));
    for (const char *object : {FC_HINT_STYLE, FC_RGBA, FC_LCD_FILTER, FC_WEIGHT}) {
        int value = -1;
        FcPatternGetInteger(match, object, 0, &value);
        text += QStringLiteral(" %1=%2").arg(QLatin1String(object)).arg(value);
    }
    for (const char *object : {FC_ANTIALIAS, FC_HINTING, FC_AUTOHINT, FC_EMBEDDED_BITMAP}) {
        FcBool value = FcDontCare;
        FcPatternGetBool(match, object, 0, &value);
        text += QStringLiteral(" %1=%2").arg(QLatin1String(object)).arg(value);
    }
    FcPatternDestroy(match);
    return text;
}

int fontCount(FcConfig *config)
{
    FcPattern *all = FcPatternCreate();
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet *fonts = FcFontList(config, all, objects);
    const int count = fonts != nullptr ? fonts->nfont : -1;
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    return count;
}

} // namespace

class FontsTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    void facesResolveToLiberationSans_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        QTest::newRow("Arial") << QStringLiteral("Arial") << false;
        QTest::newRow("Arial bold") << QStringLiteral("Arial") << true;
        QTest::newRow("MS Sans Serif") << QStringLiteral("MS Sans Serif") << false;
        QTest::newRow("MS Sans Serif bold") << QStringLiteral("MS Sans Serif") << true;
    }

    void facesResolveToLiberationSans()
    {
        QFETCH(QString, family);
        QFETCH(bool, bold);
        // The fixture has installed them; a second call must be harmless.
        QVERIFY(tolvenar::resources::installFonts());
        QFont font(family);
        font.setPixelSize(16);
        font.setBold(bold);
        const QFontInfo info(font);
        QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(info.bold(), bold);
        QVERIFY(!info.italic());
        QCOMPARE(info.pixelSize(), 16);
    }

    // The configuration read at start-up must be the one fontconfig's own
    // start makes: the same fonts, the same choice for every face the
    // windows ask for or fall back on, rendered with the same settings.
    void startUpConfigurationIsFontconfigsOwn()
    {
        const ConfigPtr own(FcInitLoadConfigAndFonts(), &FcConfigDestroy);
        const ConfigPtr loaded(tolvenar::resources::loadFontConfiguration(), &FcConfigDestroy);
        QVERIFY(own != nullptr);
        QVERIFY(loaded != nullptr);
        QVERIFY(fontCount(own.get()) > 0);
        QCOMPARE(fontCount(loaded.get()), fontCount(own.get()));
        for (const char *family : {"Liberation Sans", "Arial", "MS Sans Serif", "Symbol",
                                   "sans-serif", "serif", "monospace", "Courier New"}) {
            for (int weight : {FC_WEIGHT_REGULAR, FC_WEIGHT_BOLD}) {
                const QString expected = matchOf(own.get(), family, weight);
                QVERIFY2(!expected.startsWith(QLatin1String("no match")), family);
                QCOMPARE(matchOf(loaded.get(), family, weight), expected);
            }
        }
    }

    // No configuration file: nothing is made, and fontconfig's own start,
    // with its built-in fallback, is left to apply.
    void missingConfigurationFileLeavesFontconfigsOwnStart()
    {
        const QByteArray saved = qgetenv("FONTCONFIG_FILE");
        qputenv("FONTCONFIG_FILE", "/nonexistent/tolvenar-fonts.conf");
        FcConfig *loaded = tolvenar::resources::loadFontConfiguration();
        if (saved.isNull())
            qunsetenv("FONTCONFIG_FILE");
        else
            qputenv("FONTCONFIG_FILE", saved);
        if (loaded != nullptr)
            FcConfigDestroy(loaded);
        QVERIFY(loaded == nullptr);
    }
};

TOLVENAR_GUI_TEST_MAIN(FontsTest)
#include "FontsTest.moc"
