// The three result pages of the main window (Notebook1).

#include "Principal.h"
#include "PrincipalLayout.h"

#include "widgets/FlatEdit.h"
#include "widgets/Magnetic.h"

#include <QStackedWidget>

namespace tolvenar::ui {

using namespace layout;

namespace {

enum Column
{
    Left,
    Right
};

struct ResultRow
{
    int page;
    Column column;
    int top;
    const char *caption; // UTF-8
    bool maroon;
    const char *field;
    bool highlighted;
};

// One line per row of the pages, in page order; the ratio rows carry no unit.
constexpr ResultRow kRows[] = {
    {0, Left, 24, "Formule d' ADAMS", false, "EditADAMS", true},
    {0, Left, 48, "Formule d' ARROWOOD", false, "EditARROWOOD", false},
    {0, Left, 72, "Formule de BAZETT", true, "EDITBAZETT", true},
    {0, Left, 96, "Formule de BOUDOLAS", true, "EditBOUDOLAS", false},
    {0, Left, 120, "Formule de COBOS", false, "EditCOBOS", false},
    {0, Left, 144, "Formule de FRIDERICIA", true, "EDITFRIDERICIA", true},
    {0, Left, 168, "Formule de HODGES", false, "EDITHODGES", false},
    {0, Left, 192, "Formule de KARJALAINEN", false, "EDITKARJALAINEN", false},
    {0, Left, 216, "Formule de KAWATAKI", true, "EditKAWATAKI", false},
    {0, Left, 240, "Formule de KLINGFIELD", false, "EditKLINGFIELD", false},
    {0, Right, 24, "Formule de KOVACS", false, "EditKOVACS", false},
    {0, Right, 48, "Formule de LARSEN", false, "EditLARSEN", false},
    {0, Right, 72, "Formule de LECOCQ", false, "EditLECOCQ", false},
    {0, Right, 96, "Formule de LJUNG", false, "EditLJUNG", false},
    {0, Right, 120, "Formule de MALIK", true, "EditMALIK", false},
    {0, Right, 144, "Formule de MAYEDA", true, "EditMAYEDA", false},
    {0, Right, 168, "Formule de RAUTAHARJU", false, "EDITRAUTAHARJU", false},
    {0, Right, 192, "Formule de RICKARDS", false, "EditRICKARDS", false},
    {0, Right, 216, "Formule de SAGIE", false, "EDITSAGIE", true},
    {0, Right, 240, "Formule de SARMA", false, "EditSARMA", false},

    {1, Left, 24, "Formule de SCHLAMOWITZ", false, "EditSCHLAMOWITZ", false},
    {1, Left, 48, "Formule de SIMONSON", false, "EditSIMONSON", false},
    {1, Left, 72, "Formule de TABO", true, "EditTABO", false},
    {1, Left, 96, "Formule de TODT", false, "EditTODT", false},
    {1, Left, 120, "Formule de VAN DE WATER", false, "EditVANDEWATER", true},
    {1, Left, 144, "Formule de WOHLFART", false, "EditWOHLFART", false},
    {1, Left, 168, "Formule de YOSHINAGA", true, "EditYOSHINAGA", false},
    {1, Right, 24, "Rapport QTmax / QT corrigé", true, "EditMAXCOR", true},

    {2, Left, 24, "Formule d' ADAMS", false, "EditADAMS2", false},
    {2, Left, 48, "Formule d' AKHRAS", false, "EditAKHRAS2", false},
    {2, Left, 72, "Formule d' ASHMAN", false, "EditASHMAN2", false},
    {2, Left, 96, "Formule de BAZETT", false, "EditBAZETT2", false},
    {2, Left, 120, "Formule de FRIDERICIA", false, "EditFRIDERICIA2", false},
    {2, Left, 144, "Formule de LJUNG", false, "EditLJUNG2", false},
    {2, Left, 168, "Formule de RAUTAHARJU", true, "EditRAUTAHARJU2", true},
    {2, Left, 192, "Formule de SCHLAMOWITZ", false, "EditSCHLAMOWITZ2", false},
    {2, Left, 216, "Formule de SHIPLEY", false, "EditSHIPLEY2", false},
    {2, Right, 24, "Rapport QTmax / QT théorique", true, "EditQTINDEX", true},
};

struct Page
{
    const char *name;
    const char *heading; // UTF-8
};

constexpr Page kPages[] = {
    {"CORRECTED1", "Calcul de l' intervalle QT corrigé "},
    {"CORRECTED2", "Calcul de l' intervalle QT corrigé"},
    {"PREDICTED", "Calcul de l' intervalle QT théorique"},
};

// Page coordinates of a row's parts, by column.
constexpr int kCaptionLeft[] = {0, 376};
constexpr int kUnitLeft[] = {200, 584};
constexpr int kFieldLeft[] = {256, 640};
constexpr int kUnitWidth = 41;
constexpr int kCaptionHeight = 17;
constexpr int kMinCaptionWidth = 169;

bool isRatio(const char *field)
{
    const QLatin1String name(field);
    return name == QLatin1String("EditMAXCOR") || name == QLatin1String("EditQTINDEX");
}

} // namespace

void TForm1::buildPages()
{
    m_notebook = new QStackedWidget(m_client);
    m_notebook->setObjectName(QStringLiteral("Notebook1"));
    m_notebook->setGeometry(24, 188, 745, 269);
    m_notebook->setFrameShape(QFrame::NoFrame);
    m_magnetic->attach(m_notebook);

    const QFont bold = arial(16, true);
    for (const Page &p : kPages) {
        auto *page = new QWidget(m_notebook);
        page->setObjectName(QString::fromLatin1(p.name));
        addLabel(page, QString(), QString::fromUtf8(p.heading), QRect(0, 0, 265, 21), bold,
                 QColor(kHeading));
        m_notebook->addWidget(page);
        m_magnetic->attach(page);
    }

    for (const ResultRow &row : kRows) {
        QWidget *page = m_notebook->widget(row.page);
        const QColor colour = row.maroon ? QColor(kMaroon) : QColor(Qt::black);
        QLabel *caption =
            addLabel(page, QString(), QString::fromUtf8(row.caption),
                     QRect(kCaptionLeft[row.column], row.top, 0, kCaptionHeight), bold, colour);
        caption->resize(std::max(caption->width(), kMinCaptionWidth), kCaptionHeight);
        m_magnetic->attach(caption);
        if (!isRatio(row.field)) {
            QLabel *unit =
                addLabel(page, QString(), QStringLiteral("ms"),
                         QRect(kUnitLeft[row.column], row.top, kUnitWidth, kCaptionHeight), bold,
                         colour, Qt::AlignRight | Qt::AlignVCenter);
            m_magnetic->attach(unit);
        }
        auto *field = new FlatEdit(page);
        field->setObjectName(QString::fromLatin1(row.field));
        field->setFont(defaultFont());
        field->setGeometry(kFieldLeft[row.column], row.top, 105, 19);
        field->setColor(row.highlighted ? QColor(kPaleYellow) : QColor(Qt::white));
        field->setBorderColor(QColor(kFieldBorder));
        field->setFocusPolicy(Qt::TabFocus);
    }
    m_notebook->setCurrentIndex(0);
}

int TForm1::pageIndex() const
{
    return m_notebook->currentIndex();
}

} // namespace tolvenar::ui
