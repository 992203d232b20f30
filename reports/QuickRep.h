// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/Pictures.h"

#include <QList>
#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>

namespace tolvenar::reports {

// Reads the current text of a main-window field by its component name
// ("EDITFREQUENCE", "EditADAMS2"...). The templates never compute anything:
// what a field shows is what the report shows.
using FieldTextSource = std::function<QString(const QString &componentName)>;

// A label of a band. Fixed box, word wrap, one font; in mm from the band's
// top-left corner.
struct QRLabel
{
    QString name;    // component name; captions that never change may leave it empty
    QRectF box;      // mm, band coordinates
    QString caption; // the text drawn at the next generation
    Qt::Alignment alignment = Qt::AlignLeft;
    qreal pointSize = 12; // Arial, in points (12 pt = 16 px at 96 dpi)
    bool bold = false;
    bool transparent = false; // false: opaque white background
};

// A picture of a band, sized to its image (96 pixels per inch); position in mm
// from the band's top-left corner (may be negative: it may stick out of the band).
struct QRImage
{
    QString name;
    QPointF position; // mm, band coordinates
    resources::Picture picture;
};

// The one detail band of a template.
struct QRBand
{
    QString name;
    QSizeF size;           // mm
    QList<QRLabel> labels; // in design order
    QList<QRImage> images;
};

// What a generation produced: every element placed on its page, in mm from
// the paper's top-left corner. Exporters read this; only the painter draws it.
struct PageLabel
{
    QString name;
    QRectF box; // mm, paper coordinates
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
    qreal pointSize = 12;
    bool bold = false;
    bool transparent = false;
};

struct PagePicture
{
    QString name;
    QRectF box; // mm, paper coordinates (may reach past the paper)
    resources::Picture picture;
};

struct ReportPage
{
    QRectF bandRect;         // mm, paper coordinates: painted opaque white
    QList<PageLabel> labels; // in design order
    QList<PagePicture> pictures;
};

struct ReportDocument
{
    QString title;     // the report title (" Aperçu avant impression")
    QSizeF paperSize;  // mm
    QMarginsF margins; // mm
    QList<ReportPage> pages;
};

// Base of the report templates: page set-up (A4 portrait, 10 mm margins, one
// column), one detail band and the data-request handler.
//
// Generation follows the data-request contract the templates are written for:
// MoreData = true, handler, band printed with the labels' captions of that
// moment, MoreData = false, handler again, and so on while the handler leaves
// MoreData true. A band taller than the printable height goes on the current
// page rather than pushing a new one, so a handler that never touches
// MoreData gives exactly one page and two calls.
class QuickRep : public QObject
{
    Q_OBJECT
public:
    using NeedDataHandler = std::function<void(QObject *sender, bool &MoreData)>;

    ~QuickRep() override;

    QString ReportTitle() const { return m_title; }
    QSizeF paperSize() const { return m_paperSize; } // mm
    QMarginsF margins() const { return m_margins; }  // mm
    QRectF printableRect() const;                    // mm, paper coordinates

    QRBand &DetailBand1() { return m_band; }
    const QRBand &DetailBand1() const { return m_band; }
    // The label of that component name, or nullptr.
    QRLabel *label(const QString &name);
    const QRLabel *label(const QString &name) const;

    // The OnNeedData event; the templates set it to their QuickRepNeedData.
    NeedDataHandler OnNeedData;

    // Runs one generation and returns its pages.
    ReportDocument generate();
    // Generates into memory and keeps the result. The export runs it before
    // its dialog: the generation calls the data request, which writes the
    // template's captions from the window's texts as they are then.
    void Prepare();
    const ReportDocument &preparedDocument() const { return m_prepared; }

protected:
    explicit QuickRep(QObject *parent = nullptr);
    void setLabelCaption(const QString &name, const QString &text);

private:
    QString m_title;
    QSizeF m_paperSize;
    QMarginsF m_margins;
    QRBand m_band;
    ReportDocument m_prepared;
};

} // namespace tolvenar::reports
