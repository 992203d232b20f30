// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

class QPainter;
class QWidget;

namespace tolvenar::ui {

// The charts as a picture under a title line ("Analyse de l'intervalle QT –
// " and `context`), at twice the screen's pixels for a sharp paste.
QImage chartsImage(QWidget *charts, const QString &context);

// Saves the charts, under the same title line, by the file's suffix: .png
// (picture), .svg (vector, Qt's SVG generator) or .pdf (vector, one A4
// landscape page). Throws std::runtime_error naming the file when it cannot
// be written or the suffix is none of these.
void saveCharts(QWidget *charts, const QString &context, const QString &path);

// Sends the sheet as one A4 portrait page to the default printer, through
// the reports' printing path (nothing without a printer; a refused job
// throws), with `context` (inputs, set, date, version) printed above it.
void printSheet(QWidget *sheet, const QString &jobName, const QString &context);

// Draws `widget` scaled to fit `target` (device units), centred at the top.
void paintFitted(QPainter &painter, QWidget *widget, const QRectF &target);

} // namespace tolvenar::ui
