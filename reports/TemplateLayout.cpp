// SPDX-License-Identifier: GPL-3.0-or-later
#include "TemplateLayout.h"

#include <array>

namespace tolvenar::reports {

namespace {

// Column geometry, mm from the band's top-left corner.
constexpr qreal kWideLeft = 14.82; // title and credit lines
constexpr qreal kWideWidth = 173.83;
constexpr qreal kCaptionLeft = 25.40;
constexpr qreal kCaptionHeight = 5.03;
constexpr qreal kValueHeight = 5.29;
constexpr qreal kInputValueLeft = 123.83;
constexpr qreal kInputValueWidth = 53.18;
constexpr qreal kFormulaValueLeft = 147.11;
constexpr qreal kFormulaValueWidth = 29.90;
constexpr qreal kFormulaCaptionWidth = 57.41;

struct InputRow
{
    qreal top;
    const char *caption;
    qreal captionWidth;
    // Its label names the value label when the band is built and again when it is filled, so both
    // steps agree.
    FillRow fill;
};

constexpr std::array<InputRow, 6> kInputRows = {{
    {39.95, "Sexe", 53.18, {"QRLabel3", "COMBOSEX", ""}},
    {46.30, "Fréquence cardiaque", 53.18, {"QRLabel4", "EDITFREQUENCE", " bats/min"}},
    {52.65, "Intervalle RR", 53.18, {"QRLabel5", "EDITINTERVALLE", " ms"}},
    {59.00, "Intervalle QT maximal mesuré", 70.11, {"QRLabel14", "EDITMAXIMAL", " ms"}},
    {65.35, "Intervalle QT minimal mesuré", 70.11, {"QRLabel2", "EditMINIMAL", " ms"}},
    {71.70, "Dispersion de l' intervalle QT", 57.41, {"QRLabel1", "EditDISPERSION", " ms"}},
}};

// A span of FillRow needs the rows side by side in memory, which they are not inside InputRow,
// hence this copy in the same order.
const std::array<FillRow, 6> kInputFillRows = [] {
    std::array<FillRow, 6> rows{};
    for (std::size_t i = 0; i < kInputRows.size(); ++i)
        rows[i] = kInputRows[i].fill;
    return rows;
}();

// The formula rows' tops, by row: a 6.35 mm pitch, with 8.47 mm between
// the tenth and the eleventh row (KLINGFIELD and KOVACS).
constexpr std::array<qreal, 27> kFormulaTops = {
    86.52,  92.87,  99.22,  105.57, 111.92, 118.27, 124.62, 130.97, 137.32,
    143.67, 152.14, 158.49, 164.84, 171.19, 177.54, 183.89, 190.24, 196.59,
    202.94, 209.29, 215.64, 221.99, 228.34, 234.69, 241.04, 247.39, 253.74,
};

QString utf8(std::string_view text)
{
    // A string_view need not end in a null character, so the length is passed along.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

constexpr qreal kTitleTop = 28.05;
constexpr qreal kHeadingTop = 80.17;
// Paired by index with kCredits, whose size drives the loop: a new credit line needs a top here
// too.
constexpr qreal kCreditTops[] = {264.32, 269.88};
constexpr const char *kCredits[] = {
    "Conception et réalisation : le projet Tolvenar",
    "Tolvenar Version 1.0 - © Tolvenar",
};

QRLabel caption(const QString &text, qreal top, qreal left, qreal width, qreal height)
{
    // The name stays empty, so a caption cannot be told apart by name when texts are filled in.
    QRLabel l;
    l.box = QRectF(left, top, width, height);
    l.caption = text;
    l.alignment = Qt::AlignLeft;
    return l;
}

QRLabel value(const QString &name, qreal top, qreal left, qreal width)
{
    // The caption stays empty until a data request fills it by name.
    QRLabel l;
    l.name = name;
    l.box = QRectF(left, top, width, kValueHeight);
    l.alignment = Qt::AlignRight;
    l.bold = true;
    return l;
}

} // namespace

std::span<const FillRow> inputFillRows()
{
    // The array has static storage, so the span stays valid after the call.
    return kInputFillRows;
}

void buildTemplateBand(QRBand &band, const QString &title, const QString &heading,
                       FormulaList formulas)
{
    band.size = QSizeF(189.97, 286.28);
    band.images = {
        {QStringLiteral("QRImage2"), QPointF(40.22, 4.23), resources::Picture::BannerReport},
        {QStringLiteral("QRImage1"), QPointF(0.00, -2.38), resources::Picture::ReportStrip},
    };

    QList<QRLabel> &labels = band.labels;
    // Images are assigned and labels cleared, so building the same band again replaces its content
    // instead of doubling it.
    labels.clear();
    QRLabel titleLabel = caption(title, kTitleTop, kWideLeft, kWideWidth, 9.00);
    titleLabel.alignment = Qt::AlignHCenter;
    // 18 pt is 6.35 mm, which fits the 9 mm box.
    titleLabel.pointSize = 18;
    titleLabel.transparent = true;
    labels.append(titleLabel);

    // Caption and value share a top. With rows 6.35 mm apart and value boxes 5.29 mm high, 1.06 mm
    // stays free between rows.
    for (const InputRow &row : kInputRows) {
        labels.append(caption(QString::fromUtf8(row.caption), row.top, kCaptionLeft,
                              row.captionWidth, kCaptionHeight));
        labels.append(
            value(QString::fromLatin1(row.fill.label), row.top, kInputValueLeft, kInputValueWidth));
    }

    QRLabel headingLabel = caption(heading, kHeadingTop, kCaptionLeft, 76.46, 5.29);
    headingLabel.bold = true;
    labels.append(headingLabel);

    for (const calc::CatalogueEntry *row : formulas) {
        // reportRow counts from zero and alone sets the height on the page: row 0 lands at 86.52
        // mm, row 9 at 143.67 and row 10 at 152.14. The order of the list only sets the order of
        // the labels. at() throws for a row outside 0 to 26, and a negative one becomes a huge
        // index and throws as well.
        const qreal top = kFormulaTops.at(static_cast<std::size_t>(row->reportRow));
        labels.append(
            caption(utf8(row->caption), top, kCaptionLeft, kFormulaCaptionWidth, kCaptionHeight));
        labels.append(value(utf8(row->reportLabel), top, kFormulaValueLeft, kFormulaValueWidth));
    }

    for (std::size_t i = 0; i < std::size(kCredits); ++i) {
        QRLabel credit = caption(QString::fromUtf8(kCredits[i]), kCreditTops[i], kWideLeft,
                                 kWideWidth, kCaptionHeight);
        credit.alignment = Qt::AlignHCenter;
        labels.append(credit);
    }
}

QList<std::pair<QString, QString>> fillTexts(const FieldTextSource &source, FormulaList formulas)
{
    QList<std::pair<QString, QString>> texts;
    // Calling an empty std::function throws, so without a source each field reads as empty text
    // and its label shows just the unit.
    const auto read = [&](const QString &field) { return source ? source(field) : QString(); };
    // These units carry their own leading blank: "72" becomes "72 bats/min", while the sex, with
    // an empty unit, gets no trailing blank.
    for (const FillRow &row : inputFillRows())
        texts.append({QString::fromLatin1(row.label),
                      read(QString::fromLatin1(row.field)) + QLatin1String(row.unit)});
    // The blank is added here, before the catalogue's unit text: "412" and "ms" would give "412
    // ms". reportLabel must be the name buildTemplateBand gave the value label, or the text finds
    // no match.
    for (const calc::CatalogueEntry *row : formulas)
        texts.append({utf8(row->reportLabel), read(utf8(row->component)) + QLatin1Char(' ') +
                                                  utf8(calc::UnitText(row->unit))});
    return texts;
}

} // namespace tolvenar::reports
