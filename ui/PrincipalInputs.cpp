// SPDX-License-Identifier: GPL-3.0-or-later
// The input area of the main window and the calculation it drives.

#include "Principal.h"
#include "PrincipalLayout.h"

#include "CommandBoundary.h"
#include "analyse/AnalyseHook.h"
#include "calc/FormulaCatalogue.h"
#include "widgets/ClickImage.h"
#include "widgets/FlatComboBox.h"
#include "widgets/FlatEdit.h"
#include "widgets/Magnetic.h"
#include "widgets/SpinEditInteger.h"

#include <QSignalBlocker>

#include <array>

namespace tolvenar::ui {

using namespace layout;

namespace {

// Lays out the sex, rate and QT inputs with the two derived fields, and turns the inputs into the
// texts of the result fields. buildInputArea makes the controls; FormCreate then wires their
// change signals to XiButton5Click, which reads them, calculates and writes the texts into
// m_fields. enterMeasures sets the inputs from code and ends in that same calculation, while
// fieldText reads back what the controls show. m_fields is indexed by QTField and shared with the
// page layout, so it has to be filled before the first calculation.
struct SpinSetting
{
    const char *name;
    QRect box;
    int minValue;
    int maxValue;
    int increment;
    int start;
    const char *caption; // for screen readers, with the unit (UTF-8)
    const char *unit;
};

// The notice of a typed number outside the field's range.
QString entryRefusedText(const SpinSetting &s, int typed)
{
    // Each arg() fills the lowest marker still in the string, so a caption must not hold one of
    // its own, such as %1. Typing 700 into EDITFREQUENCE gives "Fréquence cardiaque : 700 est hors
    // des limites, de 10 à 500 bats/min."
    return QStringLiteral("%1 : %2 est hors des limites, de %3 à %4 %5.")
        .arg(QString::fromUtf8(s.caption))
        .arg(typed)
        .arg(s.minValue)
        .arg(s.maxValue)
        .arg(QString::fromUtf8(s.unit));
}

// Rows pair by position with the spins array in buildInputArea. Image16Click writes 60, 400 and
// 400 itself, so a reset matches these start values only while both places are changed together.
constexpr SpinSetting kSpins[] = {
    {"EDITFREQUENCE", QRect(280, 136, 105, 20), 10, 500, 1, 60, "Fréquence cardiaque", "bats/min"},
    {"EDITMAXIMAL", QRect(664, 112, 105, 20), 50, 1000, 5, 400, "Intervalle QT maximal mesuré",
     "ms"},
    {"EditMINIMAL", QRect(664, 136, 105, 20), 50, 1000, 5, 400, "Intervalle QT minimal mesuré",
     "ms"},
};

struct Caption
{
    const char *text; // UTF-8
    QPoint at;
};

// Same order as the labelled array in buildInputArea, whose static_assert compares only the
// lengths: a row moved here alone would give a control the wrong caption in a screen reader.
constexpr Caption kCaptions[] = {
    {"Sexe", {24, 112}},
    {"Fréquence cardiaque", {24, 136}},
    {"Intervalle RR", {24, 160}},
    {"Intervalle QT maximal mesuré ", {400, 112}},
    {"Intervalle QT minimal mesuré", {400, 136}},
    {"Dispersion de l' intervalle QT", {400, 160}},
};

constexpr Caption kUnits[] = {
    {"bats/min", {200, 136}}, {"ms", {224, 160}}, {"ms", {600, 112}},
    {"ms", {600, 136}},       {"ms", {600, 160}},
};
// One width per row of kUnits, by index. The texts are right-aligned, so left plus width fixes
// where they end: 200 + 65 and 224 + 41 both give 265, and 600 + 49 gives 649, each 15 pixels
// short of the control at 280 or 664.
constexpr int kUnitWidths[] = {65, 41, 49, 49, 49};
constexpr int kLabelHeight = 19;

} // namespace

void TForm1::buildInputArea()
{
    const QFont captionFont = arial(16);
    std::array<QLabel *, std::size(kCaptions)> captions{};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        const Caption &c = kCaptions[i];
        captions[i] = addLabel(m_client, QString(), QString::fromUtf8(c.text),
                               QRect(c.at, QSize(0, kLabelHeight)), captionFont);
        m_magnetic->attach(captions[i]);
    }
    for (int i = 0; i < static_cast<int>(std::size(kUnits)); ++i) {
        QLabel *label = addLabel(m_client, QString(), QString::fromUtf8(kUnits[i].text),
                                 QRect(kUnits[i].at, QSize(kUnitWidths[i], kLabelHeight)),
                                 captionFont, Qt::black, Qt::AlignRight | Qt::AlignVCenter);
        m_magnetic->attach(label);
    }

    auto *image4 = new ClickImage(resources::Picture::PersonAlert, m_client);
    image4->setObjectName(QStringLiteral("Image4"));
    image4->move(244, 111);
    m_magnetic->attach(image4);

    m_sex = new FlatComboBox(m_client);
    m_sex->setObjectName(QStringLiteral("COMBOSEX"));
    m_sex->setFont(defaultFont());
    m_sex->setGeometry(280, 112, 105, 19);
    m_sex->setColor(kPaleYellow);
    m_sex->setArrowColor(Qt::white);
    m_sex->setItemHeight(13);
    m_sex->addItems({QStringLiteral("Masculin"), QStringLiteral("Féminin")});
    // QComboBox selects the first item added to an empty list by itself; this undoes it, and no
    // sex is chosen until FormCreate picks index 0.
    m_sex->setCurrentIndex(-1);
    describeForAccessibility(m_sex, QStringLiteral("Sexe"), QString());

    SpinEditInteger **spins[] = {&m_frequence, &m_maximal, &m_minimal};
    for (int i = 0; i < 3; ++i) {
        const SpinSetting &s = kSpins[i];
        auto *spin = new SpinEditInteger(m_client);
        spin->setObjectName(QString::fromLatin1(s.name));
        spin->setFont(defaultFont());
        spin->setGeometry(s.box);
        spin->setRange(s.minValue, s.maxValue);
        spin->setIncrement(s.increment);
        spin->setValue(s.start);
        spin->setColor(kPaleYellow);
        describeForAccessibility(spin, QString::fromUtf8(s.caption), QString::fromUtf8(s.unit));
        // Reached with Tab as well as by a click, so that the keyboard alone
        // can enter every measure (Up and Down step it); the focus goes to
        // its text, which shows it selected.
        spin->setFocusPolicy(Qt::StrongFocus);
        spin->editor()->setFocusPolicy(Qt::StrongFocus);
        // s refers to an element of kSpins, which has static storage, so the captured reference
        // still holds when the signal comes after this loop has ended.
        connect(spin, &SpinEditInteger::entryRefused, this, [this, &s](int typed) {
            CenteredMessageDlg(entryRefusedText(s, typed), MsgDlgType::Information,
                               MsgDlgButtons::Ok);
        });
        *spins[i] = spin;
    }

    const QRect derived[] = {QRect(280, 160, 105, 19), QRect(664, 160, 105, 19)};
    const calc::QTField derivedFields[] = {calc::QTField::EDITINTERVALLE,
                                           calc::QTField::EditDISPERSION};
    // buildPages skips the catalogue's input-area rows, so their fields are made here; a slot of
    // m_fields left null makes the constructor throw.
    for (int i = 0; i < 2; ++i) {
        const calc::CatalogueEntry &entry = calc::CatalogueEntryOf(derivedFields[i]);
        auto *field = new FlatEdit(m_client);
        field->setObjectName(qtText(entry.component));
        field->setFont(defaultFont());
        field->setGeometry(derived[i]);
        field->setColor(Qt::white);
        field->setFocusPolicy(Qt::TabFocus);
        describeForAccessibility(field, qtText(entry.caption), qtText(calc::UnitText(entry.unit)));
        m_fields[static_cast<std::size_t>(entry.field)] = field;
    }

    // Each caption labels its control for assistive technologies, in the
    // order of kCaptions.
    QWidget *const labelled[] = {
        m_sex,     m_frequence, m_fields[int(calc::QTField::EDITINTERVALLE)],
        m_maximal, m_minimal,   m_fields[int(calc::QTField::EditDISPERSION)]};
    static_assert(std::size(labelled) == std::size(kCaptions));
    for (std::size_t i = 0; i < captions.size(); ++i)
        captions[i]->setBuddy(labelled[i]);
}

// Runs last in the constructor, because XiButton5Click uses the fields and m_analyse, which have
// to exist before a change can reach it. Nothing is calculated here: the first results come from
// showEvent.
void TForm1::FormCreate()
{
    // Selected before the change events are wired, so this raises none.
    m_sex->setCurrentIndex(0);
    connect(m_sex, &QComboBox::currentIndexChanged, this,
            commandSlot(this, &TForm1::XiButton5Click));
    for (SpinEditInteger *spin : {m_frequence, m_maximal, m_minimal})
        connect(spin, &SpinEditInteger::changed, this, commandSlot(this, &TForm1::XiButton5Click));
}

void TForm1::XiButton5Click()
{
    calc::TQTMeasures measures;
    // The sex is passed as the text shown, so rewording an item of the combo box also changes what
    // CalculateQT receives.
    measures.SEX = m_sex->currentText().toStdString();
    measures.FREQUENCE = m_frequence->value();
    measures.MAXIMAL = m_maximal->value();
    measures.MINIMAL = m_minimal->value();
    calc::CalculateQT(measures, m_results, m_texts, m_decimalSeparator);
    for (int i = 0; i < calc::QTFieldCount; ++i)
        m_fields[i]->setText(QString::fromStdString(m_texts[static_cast<calc::QTField>(i)]));
    // Comes after the loop because the analysis reads the results through fieldText, which returns
    // what the fields show at that moment.
    m_analyse->resultsChanged();
}

void TForm1::enterMeasures(const QString &sex, int rate, int qtMax, int qtMin)
{
    // One calculation for the four changes, not one per input.
    const QSignalBlocker blockSex(m_sex);
    const QSignalBlocker blockRate(m_frequence);
    const QSignalBlocker blockMax(m_maximal);
    const QSignalBlocker blockMin(m_minimal);
    if (!sex.isEmpty()) {
        // findText compares the whole text, case included: "masculin" gives -1, and the sex then
        // stays as it was, as it does for an empty one.
        const int index = m_sex->findText(sex);
        if (index >= 0)
            m_sex->setCurrentIndex(index);
    }
    m_frequence->setValue(rate);
    m_maximal->setValue(qtMax);
    m_minimal->setValue(qtMin);
    // The blockers hold until the method returns, so no change signal starts the calculation;
    // without this call the old results would stand beside the new inputs.
    XiButton5Click();
}

QString TForm1::fieldText(const QString &componentName) const
{
    // The analysis reads every field at each change: a result field by its
    // index rather than by a search of the window's widget tree.
    const QByteArray name = componentName.toLatin1();
    if (const std::optional<calc::QTField> field =
            calc::FieldByComponentName(std::string_view(name.constData(), size_t(name.size())))) {
        if (const FlatEdit *edit = m_fields[static_cast<std::size_t>(*field)])
            return edit->text();
    }
    // Reaches the inputs, which have no slot in m_fields. When nothing bears the name, w is null,
    // each qobject_cast gives null in turn, and the result is an empty string.
    QWidget *w = m_client->findChild<QWidget *>(componentName);
    if (auto *spin = qobject_cast<SpinEditInteger *>(w))
        return spin->text();
    if (auto *combo = qobject_cast<QComboBox *>(w))
        return combo->currentText();
    if (auto *edit = qobject_cast<FlatEdit *>(w))
        return edit->text();
    return {};
}

} // namespace tolvenar::ui
