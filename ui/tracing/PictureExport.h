// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What was measured on a picture, saved so that it can be checked later: the
// picture with its calipers and marks as PNG (at the picture's own
// resolution) or PDF (at the paper's size), and the measures as text.

#include <QString>

namespace tolvenar::ui::tracing {

class PaperView;
class PictureSource;
class TracingWindow;

bool savePaperPng(PaperView &paper, const PictureSource &source, const QString &path,
                  QString &error);
bool savePaperPdf(PaperView &paper, const PictureSource &source, const QString &path,
                  QString &error);
// The calibration, every caliper's readout, the RR and the QT of each lead,
// and what "Reporter" would put into the calculator or why it would not.
QString measuresText(const TracingWindow &window, const PictureSource &source);
bool saveMeasuresText(const TracingWindow &window, const PictureSource &source, const QString &path,
                      QString &error);

} // namespace tolvenar::ui::tracing
