// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window as the tests of tst_Principal*.cpp open it: a fresh window
// per test, shown, with the small lookups and answers they share.

#include "tests/support/GuiTest.h"

#include "calc/QTCalculation.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "resources/Help.h"
#include "ui/ExportCommand.h"
#include "ui/Formules.h"
#include "ui/HelpViewer.h"
#include "ui/Principal.h"
#include "ui/Propos.h"
#include "ui/widgets/DialogFrame.h"
#include "ui/widgets/FlatEdit.h"
#include "ui/widgets/SpinEditInteger.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTextBrowser>

#include <memory>

namespace tolvenar::test::principal {

using tolvenar::ui::FlatEdit;
using tolvenar::ui::SpinEditInteger;
using tolvenar::ui::TForm1;

} // namespace tolvenar::test::principal

namespace tolvenar::test::principal {

using namespace tolvenar;

// Not the C locale's: the window must show the separator it was given.
inline constexpr char kSeparator = ',';

// The texts come from the program's own calculation, so comparing with them checks what the window
// shows, not the formulas.
inline calc::TQTTexts expectedTexts(const char *sex, int hr, int qtMax, int qtMin)
{
    calc::TQTMeasures m;
    m.SEX = sex;
    m.FREQUENCE = hr;
    m.MAXIMAL = qtMax;
    m.MINIMAL = qtMin;
    calc::TQTResults results;
    calc::TQTTexts texts;
    calc::CalculateQT(m, results, texts, kSeparator);
    return texts;
}

inline QString name(calc::QTField f)
{
    // The length is passed along, so the name need not end with a null character.
    const auto n = calc::ComponentName(f);
    return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

// Every one of the 40 fields holds the text of the calculation, by component name.
inline void compareAllFields(const TForm1 &form, const calc::TQTTexts &texts)
{
    // A failed check returns from this function only: the failure is recorded, the remaining
    // fields are skipped, and the calling test goes on.
    for (int i = 0; i < calc::QTFieldCount; ++i) {
        const auto f = static_cast<calc::QTField>(i);
        auto *field = form.client()->findChild<FlatEdit *>(name(f));
        QVERIFY2(field != nullptr, qPrintable(name(f)));
        QCOMPARE(field->text(), QString::fromStdString(texts[f]));
    }
}

inline QString joinLines(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// The trailing blanks are part of the message: answerNext() compares the whole text.
inline const QString kQuit =
    QStringLiteral("Voulez vous vraiment quitter le programme ?           ");
inline const QString kCopy =
    QStringLiteral("Copier les résultats vers le presse papiers ?             ");

} // namespace tolvenar::test::principal

namespace tolvenar::test::principal {

// A test class derives from this, calls openForm() from its init() and closeForm() from its
// cleanup(), and reaches the window's controls by object name in between.
class PrincipalFixture : public QObject
{
protected:
    std::unique_ptr<TForm1> m_form;

    template <typename T> T *child(const char *objectName)
    {
        T *w = m_form->client()->findChild<T *>(QString::fromLatin1(objectName));
        // The warning names the missing control; callers such as text() use the pointer without
        // checking it.
        if (w == nullptr)
            qWarning("no child %s", objectName);
        return w;
    }
    SpinEditInteger *spin(const char *n) { return child<SpinEditInteger>(n); }
    void click(const char *icon) { QTest::mouseClick(child<QWidget>(icon), Qt::LeftButton); }
    QString text(const char *field) { return child<FlatEdit>(field)->text(); }
    // A right press and release through the window system, as a mouse does.
    void rightClickAt(QWidget *target, QPoint pos)
    {
        // The platform window exists once the form has been shown, and it takes positions in the
        // form's own coordinates, hence the mapping.
        QWindow *window = m_form->windowHandle();
        const QPoint inWindow = target->mapTo(m_form.get(), pos);
        QTest::mouseClick(window, Qt::RightButton, {}, inWindow);
    }
    // Call this before the action that asks the question, since a modal dialog holds that action
    // until it is answered. The texts are captured by value because the answer runs later.
    void answerNext(const QString &message, const QString &button)
    {
        tolvenar::test::expectModal([message, button](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(box != nullptr);
            QCOMPARE(box->text(), message);
            QCOMPARE(box->windowTitle(), QStringLiteral("Confirmation"));
            tolvenar::test::clickDialogButton(dialog, button);
        });
    }

    void openForm()
    {
        m_form = std::make_unique<TForm1>(kSeparator);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void closeForm()
    {
        // A menu left open by a test is closed while its window still exists.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        // The window goes first, so that the check on dialogs also covers what its closing may
        // bring up.
        m_form.reset();
        TOLVENAR_VERIFY_DIALOGS();
    }
};

} // namespace tolvenar::test::principal
