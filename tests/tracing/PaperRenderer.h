// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Our own pictures of a real ECG on paper, for the tests of the grid finder
// and of the picture loader: the 12-lead recording that python3-pydicom ships,
// laid out as electrocardiographs print it (3 x 4 leads of 2.5 s and a 10 s
// rhythm strip of lead II) at 25 mm/s and 10 mm/mV, then "scanned" at a
// resolution, turned, lit unevenly and JPEG-compressed, or written as a PDF
// with vector traces. Everything the tests compare with comes from these
// parameters, never from the finder.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <optional>
#include <utility>
#include <vector>

class QPainter;

namespace tolvenar::test {

struct Waveform
{
    double rateHz = 0;
    QStringList names;
    std::vector<std::vector<double>> microvolts;
    // The machine's QRS onset and T offset of each beat, sample positions from 1.
    std::vector<std::pair<int, int>> beats;
};

// Runs tests/tracing/dicom_waveform.py with /usr/bin/python3; nullopt and a
// reason when pydicom or its file is missing.
std::optional<Waveform> LoadDicomWaveform(QString &problem);

struct PaperLook
{
    QString name;
    QColor paper;
    QColor minor;
    QColor major;
    double minorWidthMm = 0.1;
    double majorWidthMm = 0.2;
};
// Pink, red, green, grey and black papers as they are sold and printed.
std::vector<PaperLook> PaperLooks();
PaperLook PaperLookNamed(const QString &name);

inline constexpr double kMmPerSecond = 25;
inline constexpr double kMmPerMillivolt = 10;

class EcgSheet
{
public:
    EcgSheet(const Waveform &waveform, PaperLook look, bool withGrid = true);

    static constexpr double kWidthMm = 297;
    static constexpr double kHeightMm = 210;

    // Draws the sheet in millimetres: the painter maps 1 unit to 1 mm.
    void paint(QPainter &painter) const;
    // Where the rhythm strip's trace is at a sample position (from 1), in mm.
    QPointF rhythmPointMm(int samplePosition) const;
    const Waveform &waveform() const { return m_waveform; }

private:
    void paintGrid(QPainter &painter) const;
    void paintTrace(QPainter &painter, int lead, int fromSample, int toSample,
                    QPointF origin) const;

    const Waveform &m_waveform;
    PaperLook m_look;
    bool m_withGrid;
};

struct Shot
{
    double dpi = 300;
    double rotationDegrees = 0; // the paper turned clockwise on the picture
    double unevenLight = 0;     // 0: none; 0.4: the darkest corner at 60 %
    int jpegQuality = -1;       // -1: no compression
    double noise = 0;           // standard deviation of added noise, grey levels
    QRectF cropMm;              // the part of the sheet scanned; empty: all of it
    // A camera held below the sheet's middle: the top edge this fraction
    // narrower and the bottom edge as much wider, the middle row unchanged.
    double keystone = 0;
    // A photo of the sheet lying on a dark desk: this fraction of the
    // sheet's size of desk around it on every side.
    double desk = 0;
};

// The sheet as a scanner or a camera would give it, and where a point of the
// paper (mm) lands on it (pixels, pixel i covering [i, i + 1)).
QImage Photograph(const EcgSheet &sheet, const Shot &shot, QTransform &mmToPixel);

// The sheet as a one-page A4 landscape PDF with vector traces.
bool WritePdf(const EcgSheet &sheet, const QString &path);

} // namespace tolvenar::test
