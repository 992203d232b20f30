// SPDX-License-Identifier: GPL-3.0-or-later
#include "tracing/PaperRenderer.h"

#include <QBuffer>
#include <QFont>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPolygonF>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <random>

namespace tolvenar::test {

namespace {

// The printed area and the layout of the leads, in mm from the sheet's corner.
constexpr QRectF kGridMm(10, 20, 275, 180);
// The calibration pulse ends at x = 21 mm, so the leads start 1.5 mm to its right.
constexpr double kFirstColumnMm = 22.5;
// Equals 2.5 s times kMmPerSecond. Four columns span 250 mm, from 22.5 to 272.5, which stays
// inside the grid's right edge at 285.
constexpr double kColumnMm = 62.5; // 2.5 s
// Each baseline lies a multiple of 5 mm below the grid's top (45 - 20 = 25), so it falls on a
// heavy line.
constexpr double kRowBaselinesMm[] = {45, 85, 125};
constexpr double kRhythmBaselineMm = 170;
constexpr int kRhythmLead = 1; // II

} // namespace

// Parses the script's text output line by line: "rate", "lead" and "beat" records in whatever
// order they come. Other lines are skipped, among them the empty one after the last newline.
std::optional<Waveform> LoadDicomWaveform(QString &problem)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(TOLVENAR_TRACING_TEST_DIR "/dicom_waveform.py")});
    // The exit status is tested before the exit code because the code means nothing after a crash.
    // A script that can't be started, or still runs after 60 s, fails in the first test.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit ||
        python.exitCode() != 0) {
        problem = QString::fromUtf8(python.readAllStandardError());
        return std::nullopt;
    }
    Waveform waveform;
    const QList<QByteArray> lines = python.readAllStandardOutput().split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() == 2 && words[0] == "rate") {
            waveform.rateHz = words[1].toDouble();
        } else if (words.size() > 2 && words[0] == "lead") {
            // The name is a single word and the samples follow from the third word on. Names and
            // samples are appended together, so one index serves both lists.
            waveform.names << QString::fromUtf8(words[1]);
            std::vector<double> values;
            values.reserve(std::size_t(words.size() - 2));
            for (qsizetype i = 2; i < words.size(); ++i)
                values.push_back(words[i].toDouble());
            waveform.microvolts.push_back(std::move(values));
        } else if (words.size() == 3 && words[0] == "beat") {
            waveform.beats.emplace_back(words[1].toInt(), words[2].toInt());
        }
    }
    // paint() indexes leads 0 to 11 and divides by the rate, so neither may be missing. A rate
    // that doesn't parse becomes 0 and is caught here too.
    if (waveform.rateHz <= 0 || waveform.microvolts.size() != 12 || waveform.beats.empty()) {
        problem = QStringLiteral("unexpected output of dicom_waveform.py");
        return std::nullopt;
    }
    return waveform;
}

std::vector<PaperLook> PaperLooks()
{
    return {
        {QStringLiteral("pink"), QColor(255, 247, 247), QColor(245, 185, 195),
         QColor(235, 125, 145), 0.1, 0.25},
        {QStringLiteral("red"), QColor(255, 255, 255), QColor(240, 150, 150), QColor(215, 40, 40),
         0.1, 0.2},
        {QStringLiteral("green"), QColor(250, 255, 250), QColor(170, 220, 175), QColor(50, 150, 70),
         0.1, 0.2},
        {QStringLiteral("orange"), QColor(255, 251, 242), QColor(250, 205, 160),
         QColor(240, 140, 50), 0.1, 0.25},
        {QStringLiteral("grey"), QColor(255, 255, 255), QColor(205, 205, 205),
         QColor(140, 140, 140), 0.1, 0.2},
        {QStringLiteral("black"), QColor(255, 255, 255), QColor(120, 120, 120), QColor(0, 0, 0),
         0.06, 0.15},
    };
}

// Returns a copy, since the list it searches is a temporary. An unknown name quietly gives the
// first look, pink.
PaperLook PaperLookNamed(const QString &name)
{
    for (const PaperLook &look : PaperLooks()) {
        if (look.name == name)
            return look;
    }
    return PaperLooks().front();
}

// Keeps a reference to the waveform and not a copy, so the waveform must outlive the sheet.
EcgSheet::EcgSheet(const Waveform &waveform, PaperLook look, bool withGrid)
    : m_waveform(waveform), m_look(std::move(look)), m_withGrid(withGrid)
{
}

void EcgSheet::paintGrid(QPainter &painter) const
{
    painter.fillRect(kGridMm, m_look.paper);
    QPen minor(m_look.minor, m_look.minorWidthMm);
    QPen major(m_look.major, m_look.majorWidthMm);
    // QPen's default square cap would push each line half its width past the grid's edge.
    minor.setCapStyle(Qt::FlatCap);
    major.setCapStyle(Qt::FlatCap);
    // Whole millimetres, and multiples of 5 (275 and 180), so the last line on each side is a
    // heavy one like the first.
    const int columns = int(kGridMm.width());
    const int rows = int(kGridMm.height());
    // Minor lines first so that the 5 mm lines lie on top.
    for (bool heavy : {false, true}) {
        painter.setPen(heavy ? major : minor);
        for (int i = 0; i <= columns; ++i) {
            // Each line is drawn in just one of the two passes: i = 7 in the light one, i = 10 in
            // the heavy one.
            if ((i % 5 == 0) == heavy) {
                const double x = kGridMm.left() + i;
                painter.drawLine(QPointF(x, kGridMm.top()), QPointF(x, kGridMm.bottom()));
            }
        }
        for (int j = 0; j <= rows; ++j) {
            if ((j % 5 == 0) == heavy) {
                const double y = kGridMm.top() + j;
                painter.drawLine(QPointF(kGridMm.left(), y), QPointF(kGridMm.right(), y));
            }
        }
    }
}

// Draws samples [fromSample, toSample) with the first one at origin.x and 0 mV at origin.y. At
// 1000 Hz, 2500 samples take 62.5 mm, one column.
void EcgSheet::paintTrace(QPainter &painter, int lead, int fromSample, int toSample,
                          QPointF origin) const
{
    const std::vector<double> &values = m_waveform.microvolts[std::size_t(lead)];
    QPainterPath path;
    // A recording that ends early gives a shorter trace, or an empty path if it ends before
    // fromSample.
    for (int i = fromSample; i < toSample && i < int(values.size()); ++i) {
        // Painter y grows downwards, hence the minus: 1000 microvolts move the point 10 mm up.
        const QPointF p(origin.x() + (i - fromSample) / m_waveform.rateHz * kMmPerSecond,
                        origin.y() - values[std::size_t(i)] / 1000 * kMmPerMillivolt);
        if (i == fromSample)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    painter.drawPath(path);
}

void EcgSheet::paint(QPainter &painter) const
{
    painter.fillRect(QRectF(0, 0, kWidthMm, kHeightMm), Qt::white);
    if (m_withGrid)
        paintGrid(painter);

    QFont font(QStringLiteral("Liberation Sans"));
    // The painter's unit is 1 mm, so this is text 4 mm high, not 4 pixels.
    font.setPixelSize(4);
    painter.setFont(font);
    painter.setPen(QPen(Qt::black, 0.2));
    painter.drawText(QPointF(12, 10), QStringLiteral("Patient test 0001    25 mm/s    10 mm/mV"));
    painter.drawText(QPointF(12, 16), QStringLiteral("FC 61/min  PR 161 ms  QRS 75 ms  QT 368 ms"));

    QPen trace(Qt::black, 0.3);
    trace.setJoinStyle(Qt::RoundJoin);
    painter.setPen(trace);
    // Samples per column: 2500 at 1000 Hz.
    const int segment = int(std::lround(2.5 * m_waveform.rateHz));
    auto pulse = [&painter](double baseline) {
        // The 1 mV, 200 ms calibration pulse.
        const double x = 14;
        QPainterPath path;
        path.moveTo(x, baseline);
        path.lineTo(x + 1, baseline);
        path.lineTo(x + 1, baseline - kMmPerMillivolt);
        path.lineTo(x + 6, baseline - kMmPerMillivolt);
        path.lineTo(x + 6, baseline);
        path.lineTo(x + 7, baseline);
        painter.drawPath(path);
    };
    for (int row = 0; row < 3; ++row) {
        pulse(kRowBaselinesMm[row]);
        for (int column = 0; column < 4; ++column) {
            // Leads run down the columns: column 1, row 2 is lead index 5.
            const int lead = column * 3 + row;
            const QPointF origin(kFirstColumnMm + column * kColumnMm, kRowBaselinesMm[row]);
            // Each column carries on in time where the one before stopped, so it stands above the
            // same moment of the rhythm strip: column 1 starts at 85 mm, where the strip reaches
            // 2.5 s.
            paintTrace(painter, lead, column * segment, (column + 1) * segment, origin);
            painter.drawText(origin + QPointF(1, -8), m_waveform.names.value(lead));
        }
    }
    pulse(kRhythmBaselineMm);
    paintTrace(painter, kRhythmLead, 0, int(m_waveform.microvolts[kRhythmLead].size()),
               QPointF(kFirstColumnMm, kRhythmBaselineMm));
    painter.drawText(QPointF(kFirstColumnMm + 1, kRhythmBaselineMm - 8),
                     m_waveform.names.value(kRhythmLead));
}

// Must use the same formula as paintTrace(), or the point would leave the drawn trace. Position
// 1001 at 1000 Hz is index 1000, so x = 22.5 + 25 = 47.5 mm. The position isn't checked and must
// lie between 1 and the lead's sample count.
QPointF EcgSheet::rhythmPointMm(int samplePosition) const
{
    const int i = samplePosition - 1;
    const double value = m_waveform.microvolts[kRhythmLead][std::size_t(i)];
    return {kFirstColumnMm + i / m_waveform.rateHz * kMmPerSecond,
            kRhythmBaselineMm - value / 1000 * kMmPerMillivolt};
}

QImage Photograph(const EcgSheet &sheet, const Shot &shot, QTransform &mmToPixel)
{
    const QRectF crop =
        shot.cropMm.isEmpty() ? QRectF(0, 0, EcgSheet::kWidthMm, EcgSheet::kHeightMm) : shot.cropMm;
    const double scale = shot.dpi / 25.4;
    // The desk margin is rounded to whole pixels and added on both sides. A desk of 0.2 makes the
    // picture 1.4 times as wide and as high, nearly twice the area.
    const int deskX = int(std::lround(shot.desk * crop.width() * scale));
    const int deskY = int(std::lround(shot.desk * crop.height() * scale));
    const QSize size(int(std::lround(crop.width() * scale)) + 2 * deskX,
                     int(std::lround(crop.height() * scale)) + 2 * deskY);
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    mmToPixel = QTransform();
    // QTransform puts each new step before the earlier ones, so a point goes through these calls
    // from the last to the first: crop corner to zero, millimetres to pixels, desk margin, then
    // the turn about the centre.
    mmToPixel.translate(centre.x(), centre.y());
    mmToPixel.rotate(shot.rotationDegrees);
    mmToPixel.translate(-centre.x(), -centre.y());
    mmToPixel.translate(deskX, deskY);
    mmToPixel.scale(scale, scale);
    mmToPixel.translate(-crop.left(), -crop.top());
    if (shot.keystone != 0) {
        const double w = size.width();
        const double h = size.height();
        // For 0.006 at 2339 pixels wide the inset is about 7 pixels a side, so the top edge loses
        // 14 pixels, 0.6 %.
        const double inset = shot.keystone * w / 2;
        QTransform perspective;
        QTransform::quadToQuad(QPolygonF({{0, 0}, {w, 0}, {w, h}, {0, h}}),
                               QPolygonF({{inset, 0}, {w - inset, 0}, {w + inset, h}, {-inset, h}}),
                               perspective);
        // The left factor applies first, so the perspective bends the picture already turned.
        mmToPixel = mmToPixel * perspective;
    }

    QImage image(size, QImage::Format_RGB32);
    // The picture keeps its size when the sheet turns, so this colour shows in the corners the
    // sheet leaves bare.
    image.fill(shot.desk > 0 ? QColor(70, 55, 45) : QColor(Qt::white));
    {
        // The block ends the painter before the image is converted.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(mmToPixel);
        sheet.paint(painter);
    }
    image = image.convertToFormat(QImage::Format_RGB888);

    if (shot.unevenLight > 0 || shot.noise > 0) {
        // The fixed seed gives the same noise on each call, so a failing case can be repeated.
        std::mt19937 random(12345);
        // A normal distribution needs a deviation above 0, even when only the light is uneven and
        // no noise is drawn.
        std::normal_distribution<double> noise(0, std::max(shot.noise, 1e-9));
        const double w = size.width();
        const double h = size.height();
        for (int y = 0; y < size.height(); ++y) {
            // Rows are padded to 4 bytes, so each one is fetched anew instead of stepping on by 3
            // * width.
            uchar *row = image.scanLine(y);
            for (int x = 0; x < size.width(); ++x) {
                // Light falling from the top left, a lamp's warm tint.
                const double u = x / w;
                const double v = y / h;
                // Full light at the top left. With unevenLight at 0.4 the top right gets 0.76, the
                // bottom left 0.84 and the bottom right 0.6.
                const double light = 1 - shot.unevenLight * (0.6 * u * u + 0.4 * v);
                const double tint[3] = {1.0, 0.97, 0.90};
                for (int c = 0; c < 3; ++c) {
                    double value = row[3 * x + c] * light * (shot.unevenLight > 0 ? tint[c] : 1);
                    if (shot.noise > 0)
                        value += noise(random);
                    // Noise can carry a value past either end, and without the clamp 258 would
                    // wrap to 2, a black speck on white paper.
                    row[3 * x + c] = uchar(std::clamp(std::lround(value), 0L, 255L));
                }
            }
        }
    }
    if (shot.jpegQuality >= 0) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", shot.jpegQuality);
        buffer.close();
        // Reopening puts the read position back at the start of the JPEG bytes.
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "JPEG");
        reader.setAllocationLimit(0); // a 600 dpi sheet passes Qt's 128 MB
        image = reader.read().convertToFormat(QImage::Format_RGB888);
    }
    return image;
}

bool WritePdf(const EcgSheet &sheet, const QString &path)
{
    QPdfWriter writer(path);
    writer.setPageSize(
        QPageSize(QSizeF(EcgSheet::kWidthMm, EcgSheet::kHeightMm), QPageSize::Millimeter));
    // Without margins the painter's origin is the page's corner, as paint() expects.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(1200);
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    // Must match the resolution set above, so that one unit is 1 mm: 1200 / 25.4 = 47.24 dots.
    painter.scale(1200 / 25.4, 1200 / 25.4);
    sheet.paint(painter);
    return painter.end();
}

} // namespace tolvenar::test
