// SPDX-License-Identifier: GPL-3.0-or-later
// What assistive technologies are told: each input and result says its
// caption and unit, each icon is a button named after its action, and the
// keyboard alone reaches and changes every input.

#include "tests/support/GuiTest.h"

#include "ui/Formules.h"
#include "ui/Principal.h"
#include "ui/Propos.h"
#include "ui/widgets/FlatEdit.h"
#include "ui/widgets/SpinEditInteger.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>

#include <memory>

using namespace tolvenar;
using tolvenar::ui::FlatEdit;
using tolvenar::ui::TForm1;

namespace {

QAccessibleInterface *accessible(QWidget *widget)
{
    return widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
}

QLabel *labelAt(QWidget *page, QPoint topLeft)
{
    for (QLabel *label : page->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (label->geometry().topLeft() == topLeft)
            return label;
    }
    return nullptr;
}

void addNameRows(std::initializer_list<std::array<const char *, 3>> rows)
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    for (const auto &[object, name, description] : rows)
        QTest::newRow(object) << QString::fromLatin1(object) << QString::fromUtf8(name)
                              << QString::fromUtf8(description);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TForm1> m_form;

    template <typename T = QWidget> T *child(const QString &name)
    {
        return m_form->client()->findChild<T *>(name);
    }

private slots:
    void init()
    {
        m_form = std::make_unique<TForm1>(',');
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }
    void cleanup()
    {
        m_form.reset();
        TOLVENAR_VERIFY_DIALOGS();
    }

    // Every result field is named by the caption beside it and described by
    // the unit after it; the ratios have none.
    void resultFieldsSayTheirRowsCaption()
    {
        auto *notebook = child<QStackedWidget>(QStringLiteral("Notebook1"));
        int fields = 0;
        for (int p = 0; p < notebook->count(); ++p) {
            QWidget *page = notebook->widget(p);
            for (FlatEdit *field : page->findChildren<FlatEdit *>(Qt::FindDirectChildrenOnly)) {
                ++fields;
                const int top = field->y();
                const bool right = field->x() > 376;
                QLabel *caption = labelAt(page, QPoint(right ? 376 : 0, top));
                QLabel *unit = labelAt(page, QPoint(right ? 584 : 200, top));
                QVERIFY2(caption != nullptr, qPrintable(field->objectName()));
                QAccessibleInterface *a = accessible(field);
                QVERIFY(a != nullptr);
                QCOMPARE(a->text(QAccessible::Name), caption->text().trimmed());
                QCOMPARE(a->text(QAccessible::Description), unit ? unit->text() : QString());
            }
        }
        QCOMPARE(fields, 38);
    }

    void namesAndUnits_data()
    {
        addNameRows({
            {"COMBOSEX", "Sexe", ""},
            {"EDITFREQUENCE", "Fréquence cardiaque", "bats/min"},
            {"EDITMAXIMAL", "Intervalle QT maximal mesuré", "ms"},
            {"EditMINIMAL", "Intervalle QT minimal mesuré", "ms"},
            {"EDITINTERVALLE", "Intervalle RR", "ms"},
            {"EditDISPERSION", "Dispersion de l' intervalle QT", "ms"},
            {"EDITBAZETT", "Formule de BAZETT", "ms"},
            {"EditVANDEWATER", "Formule de VAN DE WATER", "ms"},
            {"EditADAMS2", "Formule d' ADAMS", "ms"},
            {"EditMAXCOR", "Rapport QTmax / QT corrigé", ""},
            {"EditQTINDEX", "Rapport QTmax / QT théorique", ""},
        });
    }
    void namesAndUnits()
    {
        QFETCH(QString, object);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QWidget *control = child(object);
        QAccessibleInterface *a = accessible(control);
        QVERIFY(a != nullptr);
        QCOMPARE(control->accessibleName(), name);
        // On Linux a list's accessible name is its selected item; its
        // caption reaches the screen reader through the label relation.
        if (!qobject_cast<QComboBox *>(control))
            QCOMPARE(a->text(QAccessible::Name), name);
        QCOMPARE(a->text(QAccessible::Description), description);
    }

    // The captions of the input area label their controls.
    void inputCaptionsLabelTheirControls_data()
    {
        addNameRows({
            {"COMBOSEX", "Sexe", ""},
            {"EDITFREQUENCE", "Fréquence cardiaque", ""},
            {"EDITMAXIMAL", "Intervalle QT maximal mesuré", ""},
            {"EditMINIMAL", "Intervalle QT minimal mesuré", ""},
            {"EDITINTERVALLE", "Intervalle RR", ""},
            {"EditDISPERSION", "Dispersion de l' intervalle QT", ""},
        });
    }
    void inputCaptionsLabelTheirControls()
    {
        QFETCH(QString, object);
        QFETCH(QString, name);
        QAccessibleInterface *a = accessible(child(object));
        QVERIFY(a != nullptr);
        const auto labels = a->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name).trimmed(), name);
    }

    void iconsAreButtonsNamedAfterTheirAction_data()
    {
        addNameRows({
            {"Image16", "Réinitialiser les mesures", ""},
            {"Image8", "Copier les résultats", ""},
            {"Image6", "Enregistrer les résultats", ""},
            {"Image2", "Imprimer les résultats", ""},
            {"Image10", "Page précédente", ""},
            {"Image11", "Page suivante", ""},
            {"Image3", "Liste des formules", ""},
            {"Image5", "Aide", ""},
            {"Image7", "À propos", ""},
            {"Image9", "Quitter le programme", ""},
        });
    }
    void iconsAreButtonsNamedAfterTheirAction()
    {
        QFETCH(QString, object);
        QFETCH(QString, name);
        QAccessibleInterface *a = accessible(child(object));
        QVERIFY(a != nullptr);
        QCOMPARE(a->role(), QAccessible::Button);
        QCOMPARE(a->text(QAccessible::Name), name);
        QVERIFY(a->actionInterface() != nullptr);
        QCOMPARE(a->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::pressAction()});
    }

    // The press returns before the command runs; the command then runs as a
    // click would, and not while a modal question keeps the window from input.
    void pressingAnIconRunsItsCommand()
    {
        QAccessibleInterface *next = accessible(child(QStringLiteral("Image11")));
        next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(m_form->pageIndex(), 0);
        QTRY_COMPARE(m_form->pageIndex(), 1);

        next->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        test::expectModal(
            [](QWidget *dialog) { test::clickDialogButton(dialog, QStringLiteral("&Non")); });
        m_form->Image8Click(); // the copy question, open while the press is due
        QCOMPARE(m_form->pageIndex(), 1);
        // A picture that runs nothing stays a picture.
        QAccessibleInterface *banner = accessible(child(QStringLiteral("Image1")));
        QVERIFY(banner != nullptr);
        QCOMPARE(banner->role(), QAccessible::Graphic);
        QVERIFY(banner->actionInterface() == nullptr ||
                banner->actionInterface()->actionNames().isEmpty());
    }

    // From the sex list, Tab walks the three measures in reading order, and
    // the arrow keys change the one that has the focus.
    void keyboardReachesEveryInput()
    {
        QApplication::setActiveWindow(m_form.get());
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        auto *sex = child<QComboBox>(QStringLiteral("COMBOSEX"));
        sex->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), sex);
        QTest::keyClick(sex, Qt::Key_Down);
        QCOMPARE(sex->currentText(), QStringLiteral("Féminin"));
        for (const char *name : {"EDITFREQUENCE", "EDITMAXIMAL", "EditMINIMAL"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            // The focus goes to the spin edit's text, which shows it selected.
            auto *spin = child<ui::SpinEditInteger>(QString::fromLatin1(name));
            QCOMPARE(QApplication::focusWidget(), spin->editor());
            QVERIFY(spin->editor()->hasSelectedText());
        }
        auto *minimal = child<ui::SpinEditInteger>(QStringLiteral("EditMINIMAL"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(minimal->text(), QStringLiteral("405"));
        QCOMPARE(child<FlatEdit>(QStringLiteral("EditDISPERSION"))->text(), QStringLiteral("-5"));
        // And back with Shift+Tab to the heart rate, which the arrows step.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        auto *rate = child<ui::SpinEditInteger>(QStringLiteral("EDITFREQUENCE"));
        QCOMPARE(QApplication::focusWidget(), rate->editor());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QCOMPARE(rate->text(), QStringLiteral("61"));
        QCOMPARE(child<FlatEdit>(QStringLiteral("EDITINTERVALLE"))->text(), QStringLiteral("983"));
    }

    // The reference windows, which have no title bar, are named.
    void referenceWindowsAreNamed()
    {
        ui::TFormuleForm formules;
        ui::TProposForm propos;
        QCOMPARE(accessible(&formules)->text(QAccessible::Name),
                 QStringLiteral("Liste des formules"));
        QCOMPARE(accessible(&propos)->text(QAccessible::Name),
                 QStringLiteral("À propos de Tolvenar"));
    }

    // A result field is a read-only text whose value is its number; a
    // measure is a spin box with its range and step, which can be set.
    void fieldsGiveTextAndValue()
    {
        QAccessibleInterface *bazett = accessible(child(QStringLiteral("EDITBAZETT")));
        QVERIFY(bazett->textInterface() != nullptr && bazett->valueInterface() != nullptr);
        QCOMPARE(bazett->role(), QAccessible::EditableText);
        QVERIFY(bazett->state().readOnly);
        QCOMPARE(bazett->textInterface()->text(0, bazett->textInterface()->characterCount()),
                 QStringLiteral("400"));
        QCOMPARE(bazett->valueInterface()->currentValue().toDouble(), 400.0);
        // A ratio's decimal comma is read as a point: 400 / 400.
        QAccessibleInterface *ratio = accessible(child(QStringLiteral("EditMAXCOR")));
        QCOMPARE(ratio->textInterface()->text(0, 4), QStringLiteral("1,00"));
        QCOMPARE(ratio->valueInterface()->currentValue().toDouble(), 1.0);

        auto *maximal = child<ui::SpinEditInteger>(QStringLiteral("EDITMAXIMAL"));
        for (QWidget *w :
             {static_cast<QWidget *>(maximal), static_cast<QWidget *>(maximal->editor())}) {
            QAccessibleInterface *a = accessible(w);
            QCOMPARE(a->role(), QAccessible::SpinBox);
            QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Intervalle QT maximal mesuré"));
            QVERIFY(!a->state().readOnly);
            QCOMPARE(a->valueInterface()->minimumValue().toInt(), 50);
            QCOMPARE(a->valueInterface()->maximumValue().toInt(), 1000);
            QCOMPARE(a->valueInterface()->minimumStepSize().toInt(), 5);
        }
        // Set as by a typed entry: on the step, within the range.
        accessible(maximal)->valueInterface()->setCurrentValue(452);
        QCOMPARE(maximal->text(), QStringLiteral("450"));
        QCOMPARE(child<FlatEdit>(QStringLiteral("EditDISPERSION"))->text(), QStringLiteral("50"));
        accessible(maximal)->valueInterface()->setCurrentValue(5000);
        QCOMPARE(maximal->text(), QStringLiteral("1000"));
    }

    void formulaWindowNamesItsIconsAndFormulas_data()
    {
        addNameRows({
            {"Image10", "Page précédente", ""},
            {"Image11", "Page suivante", ""},
            {"Image2", "Formule d' ADAMS chez l' homme", ""},
            {"Image1", "Formule d' ADAMS chez la femme", ""},
            {"Image6", "Formule d' ADAMS chez l' homme", ""},
            {"Image9", "Formule d' ASHMAN chez la femme", ""},
            {"Image16", "Formule de BAZETT chez l' homme", ""},
            {"Image17", "Formule de SHIPLEY chez la femme", ""},
            // Shown with a trailing blank; said without it.
            {"NomBAZETT", "Formule de BAZETT", ""},
            {"NomVANDEWATER", "Formule de VAN DE WATER", ""},
            {"NomRAUTAHARJU2", "Formule de RAUTAHARJU", ""},
            // Written formulas say their exponents.
            {"FormuleBAZETT", "QTc = QT maximal / intervalle RR exposant 0,5", ""},
            {"FormuleKOVACS", "QTc = QT maximal - 120 + ( 120 / intervalle RR x 1000 )", ""},
        });
    }
    void formulaWindowNamesItsIconsAndFormulas()
    {
        QFETCH(QString, object);
        QFETCH(QString, name);
        ui::TFormuleForm formules;
        QAccessibleInterface *a = accessible(formules.findChild<QWidget *>(object));
        QVERIFY(a != nullptr);
        QCOMPARE(a->text(QAccessible::Name), name);
        if (object.startsWith(QLatin1String("Image")))
            QCOMPARE(a->role(), QAccessible::Button);
    }
};

TOLVENAR_GUI_TEST_MAIN(TestAccessibility)
#include "tst_Accessibility.moc"
