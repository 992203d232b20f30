// SPDX-License-Identifier: GPL-3.0-or-later
#include "QuickRep.h"

namespace tolvenar::reports {

namespace {

constexpr qreal kA4Width = 210.0;  // mm
constexpr qreal kA4Height = 297.0; // mm
constexpr qreal kMargin = 10.0;    // mm, every side

// One band placed on a page: its labels and pictures moved to paper coordinates.
void placeBand(ReportPage &page, const QRBand &band, const QPointF &origin)
{
    page.bandRect = QRectF(origin, band.size);
    for (const QRImage &image : band.images) {
        const QSizeF size = QSizeF(resources::pictureSize(image.picture)) * (25.4 / 96.0);
        page.pictures.append({image.name, QRectF(origin + image.position, size), image.picture});
    }
    for (const QRLabel &label : band.labels) {
        page.labels.append({label.name, label.box.translated(origin), label.caption,
                            label.alignment, label.pointSize, label.bold, label.transparent});
    }
}

} // namespace

QuickRep::QuickRep(QObject *parent)
    : QObject(parent), m_title(QStringLiteral(" Aperçu avant impression")),
      m_paperSize(kA4Width, kA4Height), m_margins(kMargin, kMargin, kMargin, kMargin)
{
    m_band.name = QStringLiteral("DetailBand1");
}

QuickRep::~QuickRep() = default;

QRectF QuickRep::printableRect() const
{
    return QRectF(QPointF(0, 0), m_paperSize).marginsRemoved(m_margins);
}

QRLabel *QuickRep::label(const QString &name)
{
    for (QRLabel &l : m_band.labels) {
        if (!name.isEmpty() && l.name == name)
            return &l;
    }
    return nullptr;
}

const QRLabel *QuickRep::label(const QString &name) const
{
    return const_cast<QuickRep *>(this)->label(name);
}

void QuickRep::setLabelCaption(const QString &name, const QString &text)
{
    if (QRLabel *l = label(name))
        l->caption = text;
}

ReportDocument QuickRep::generate()
{
    ReportDocument document{m_title, m_paperSize, m_margins, {}};
    const QRectF printable = printableRect();

    // The first page exists before the first band is placed.
    document.pages.append(ReportPage{});
    qreal y = printable.top();
    bool pageHasBand = false;

    bool moreData = true;
    if (OnNeedData)
        OnNeedData(this, moreData);
    while (moreData) {
        // A band that does not fit moves to a new page, unless the page is
        // still empty: then it stays, taller than the page or not.
        if (pageHasBand && y + m_band.size.height() > printable.bottom()) {
            document.pages.append(ReportPage{});
            y = printable.top();
        }
        placeBand(document.pages.last(), m_band, QPointF(printable.left(), y));
        y += m_band.size.height();
        pageHasBand = true;

        moreData = false;
        if (OnNeedData)
            OnNeedData(this, moreData);
    }
    return document;
}

void QuickRep::Prepare()
{
    m_prepared = generate();
}

} // namespace tolvenar::reports
