// SPDX-License-Identifier: GPL-3.0-or-later
// The faces the layouts are drawn for resolve to Liberation Sans, upright, in
// the weight asked for, so text metrics match on every machine.

#include "resources/Fonts.h"
#include "tests/support/GuiTest.h"

#include <QFontInfo>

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
};

TOLVENAR_GUI_TEST_MAIN(FontsTest)
#include "FontsTest.moc"
