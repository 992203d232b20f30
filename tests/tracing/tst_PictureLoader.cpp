// SPDX-License-Identifier: GPL-3.0-or-later
// Opening pictures of tracings: every format, a PDF with vector traces whose
// grid is then found as on a scan, and the files that must be refused with a
// French sentence and bounded memory: corrupt, huge, locked, a page too far.

#include "support/GuiTest.h"
#include "tracing/GridChecks.h"
#include "tracing/PaperRenderer.h"
#include "ui/tracing/PictureLoader.h"

#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cstdint>

using namespace tolvenar;
using ui::PictureProblem;

namespace {

// Writes byte by byte with shifts, so the result doesn't depend on the machine's byte order. PNG
// takes the high byte first, BMP the low one: 0x01020304 becomes 01 02 03 04 or 04 03 02 01.
void Put32(QByteArray &bytes, std::uint32_t value, bool bigEndian)
{
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        bytes.append(char((value >> shift) & 0xFF));
    }
}

// The CRC that PNG chunks carry, worked out bit by bit without a table, which is fast enough for a
// few bytes.
std::uint32_t Crc32(const QByteArray &bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Where char is signed, a byte from 0x80 up would be sign-extended and spoil the upper 24
        // bits without the cast.
        crc ^= std::uint8_t(byte);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, but the CRC also covers the four type letters: for IHDR the
// length is 13 and the CRC runs over 17 bytes.
void PutChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    const QByteArray chunk = QByteArray(type) + data;
    Put32(png, std::uint32_t(data.size()), true);
    png.append(chunk);
    Put32(png, Crc32(chunk), true);
}

// A PNG whose header claims width x height, with a few bytes of pixels after
// it: a reader that trusted the header would allocate before finding out.
QByteArray PngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    Put32(header, width, true);
    Put32(header, height, true);
    // The length is given because the string holds zero bytes and would otherwise be cut after the
    // second byte. With width and height this makes IHDR's 13 bytes.
    header.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB
    PutChunk(png, "IHDR", header);
    // qCompress puts a 4-byte size of its own in front, which PNG doesn't have, hence mid(4). At
    // 20000 pixels wide a single row needs 60000 bytes of colour, so these 100 can't fill even
    // one.
    PutChunk(png, "IDAT", qCompress(QByteArray(100, '\0')).mid(4)); // a zlib stream
    PutChunk(png, "IEND", {});
    return png;
}

// Builds just the 54 bytes of headers, 14 for the file and 40 for the picture, with no pixels
// after them.
QByteArray BmpHeaderOnly(std::int32_t width, std::int32_t height)
{
    QByteArray bmp("BM");
    // The file size the header claims: 768,000,054 bytes for 16000 x 16000. Row padding isn't
    // counted, and there is none when the width is a multiple of 4.
    Put32(bmp, 54 + 3u * width * height, false);
    Put32(bmp, 0, false);
    // Where the pixels would start, right after both headers.
    Put32(bmp, 54, false);
    Put32(bmp, 40, false);
    Put32(bmp, std::uint32_t(width), false);
    Put32(bmp, std::uint32_t(height), false);
    bmp.append("\x01\x00\x18\x00", 4); // 1 plane, 24 bits
    // The last 24 of the 40 bytes. The first zero means uncompressed.
    for (int i = 0; i < 6; ++i)
        Put32(bmp, 0, false);
    return bmp;
}

// A short write counts as a failure. The file is closed on return, so the loader can open it
// straight away.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool WritePages(const QString &path, int pages, QSizeF pageMm)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(pageMm, QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (int page = 1; page <= pages; ++page) {
        // The writer begins on its first page, so a call before page 1 would leave a blank page in
        // front and make the count one too high.
        if (page > 1)
            writer.newPage();
        painter.drawText(QPointF(200, 200), QStringLiteral("Page %1").arg(page));
    }
    return painter.end();
}

} // namespace

class tst_PictureLoader : public QObject
{
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void pdfWithVectorTraces();
    void refusals_data();
    void refusals();
    void missingFileAndFolder();
    void pagesOfALongPdf();
    void largePdfPageRenderedCoarser();

private:
    // Shared by all the tests and deleted with its files at the end, so each test needs file names
    // of its own.
    QTemporaryDir m_dir;
};

void tst_PictureLoader::formats_data()
{
    QTest::addColumn<QString>("format");
    for (const char *format : {"png", "jpg", "tif", "bmp"})
        QTest::newRow(format) << QString::fromLatin1(format);
}

void tst_PictureLoader::formats()
{
    QFETCH(QString, format);
    // 321 pixels of 3 bytes make 963, not a multiple of 4, so the rows carry padding in memory.
    QImage picture(321, 123, QImage::Format_RGB888);
    picture.fill(QColor(250, 200, 200));
    const QString path = m_dir.filePath(QStringLiteral("picture.") + format);
    // Qt picks the format from the file's suffix.
    QVERIFY(picture.save(path));

    const ui::LoadedPicture loaded = ui::LoadPicture(path);
    QCOMPARE(int(loaded.problem), int(PictureProblem::None));
    QCOMPARE(loaded.image.size(), QSize(321, 123));
    QCOMPARE(loaded.image.format(), QImage::Format_RGB888);
    QCOMPARE(loaded.pageCount, 1);
    // An image file reports 0 here, while a PDF reports the resolution it was rendered at.
    QCOMPARE(loaded.dotsPerInch, 0.0);

    // Pages count from 1 and an image has just one, so page 2 must be refused rather than ignored.
    const ui::LoadedPicture second = ui::LoadPicture(path, 2);
    QCOMPARE(int(second.problem), int(PictureProblem::NoSuchPage));
    QCOMPARE(ui::PictureProblemText(second),
             QStringLiteral("Le fichier n\u2019a qu\u2019une page : la page 2 n\u2019existe pas."));
}

// The sheet as the electrocardiograph's own PDF: rendered at 300 dpi, its grid
// found and its calipers read as on a scan.
void tst_PictureLoader::pdfWithVectorTraces()
{
    QString problem;
    const auto waveform = test::LoadDicomWaveform(problem);
    QVERIFY2(waveform, qPrintable(problem));
    // A loop instead of data rows: the first look that fails ends the test, and the tag below
    // tells which one it was.
    for (const test::PaperLook &look : test::PaperLooks()) {
        const test::EcgSheet sheet(*waveform, look);
        const QString path = m_dir.filePath(look.name + QStringLiteral(".pdf"));
        QVERIFY(test::WritePdf(sheet, path));
        const ui::LoadedPicture loaded = ui::LoadPicture(path);
        QCOMPARE(int(loaded.problem), int(PictureProblem::None));
        QCOMPARE(loaded.pageCount, 1);
        QCOMPARE(loaded.dotsPerInch, 300.0);
        // 297 x 210 mm at 300 dpi.
        // poppler renders whole pixels of the page in points: 2479.2 rows.
        QCOMPARE(loaded.image.size(), QSize(3508, 2479));
        QTransform mmToPixel;
        // The page is neither turned nor cropped, so scaling from millimetres to pixels is all the
        // truth the check needs.
        mmToPixel.scale(300 / 25.4, 300 / 25.4);
        const ecg::GridResult grid = test::FindGridIn(loaded.image);
        const QByteArray tag = "PDF, " + look.name.toUtf8() + ", 300 dpi";
        test::CheckCalibration(grid, loaded.image, sheet, mmToPixel, 300, 0, tag.constData());
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_PictureLoader::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("text");

    QImage small(200, 100, QImage::Format_RGB888);
    small.fill(Qt::white);
    // A valid picture first, cut in half below to make the damaged one.
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        small.save(&buffer, "PNG");
    }
    const QString corrupt = QStringLiteral(
        "L\u2019image est endommag\u00e9e ou incompl\u00e8te : elle ne peut pas \u00eatre "
        "d\u00e9cod\u00e9e.");
    // 20000 x 20000 is 400 million. The BMP row swaps in 256 million for 16000 x 16000, on a copy
    // because replace() changes the string in place.
    const QString tooLarge = QStringLiteral(
        "L\u2019image est trop grande : 400 millions de pixels, au plus 40 (une page A4 "
        "num\u00e9ris\u00e9e \u00e0 600 ppp en compte 35).");
    auto row = [](const char *name, const QByteArray &bytes, PictureProblem problem,
                  const QString &text) {
        QTest::newRow(name) << QString::fromLatin1(name) << bytes << int(problem) << text;
    };
    // The signature at the start survives the cut, so the file is still known as a PNG and must be
    // reported as damaged, not as an unknown format.
    row("truncated PNG", png.left(png.size() / 2), PictureProblem::Corrupt, corrupt);
    row("PNG header of 20000 x 20000", PngHeaderOnly(20000, 20000), PictureProblem::TooLarge,
        tooLarge);
    // Qt reads no BMP wider or taller than 16384 pixels.
    row("BMP header of 16000 x 16000", BmpHeaderOnly(16000, 16000), PictureProblem::TooLarge,
        QString(tooLarge).replace(QStringLiteral("400 millions"), QStringLiteral("256 millions")));
    row("random bytes", QByteArray("\x13\x37 nothing a reader knows \xff\xfe", 30),
        PictureProblem::UnknownFormat,
        QStringLiteral("Ce fichier n\u2019est ni une image (PNG, JPEG, TIFF, BMP) ni un PDF."));
    // Begins as a PDF does but breaks off inside its first object, so the answer is a damaged PDF
    // rather than an unknown format.
    row("PDF header and nothing usable", QByteArray("%PDF-1.7\n%garbage\n1 0 obj\n<<"),
        PictureProblem::PdfCorrupt,
        QStringLiteral("Le PDF est endommag\u00e9 : il ne peut pas \u00eatre lu."));
}

void tst_PictureLoader::refusals()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, problem);
    QFETCH(QString, text);
    // The row's name becomes the file name, without a suffix, so only the bytes can tell the
    // loader what the file is.
    const QString path = m_dir.filePath(name);
    QVERIFY(WriteFile(path, bytes));
    const ui::LoadedPicture loaded = ui::LoadPicture(path);
    QCOMPARE(int(loaded.problem), problem);
    QVERIFY(loaded.image.isNull());
    QCOMPARE(ui::PictureProblemText(loaded), text);
}

void tst_PictureLoader::missingFileAndFolder()
{
    const ui::LoadedPicture missing = ui::LoadPicture(m_dir.filePath(QStringLiteral("none.png")));
    QCOMPARE(int(missing.problem), int(PictureProblem::NotFound));
    QCOMPARE(ui::PictureProblemText(missing), QStringLiteral("Le fichier n\u2019existe pas."));
    // A folder exists but can't be read as a file, so it gets a different answer from a missing
    // path.
    const ui::LoadedPicture folder = ui::LoadPicture(m_dir.path());
    QCOMPARE(int(folder.problem), int(PictureProblem::Unreadable));
}

void tst_PictureLoader::pagesOfALongPdf()
{
    const QString path = m_dir.filePath(QStringLiteral("hundred.pdf"));
    QVERIFY(WritePages(path, 100, QSizeF(210, 297)));
    const ui::LoadedPicture last = ui::LoadPicture(path, 100);
    QCOMPARE(int(last.problem), int(PictureProblem::None));
    QCOMPARE(last.pageCount, 100);
    // Portrait A4 at 300 dpi, the landscape size of the vector PDF test with its sides swapped.
    QCOMPARE(last.image.size(), QSize(2479, 3508));
    const ui::LoadedPicture beyond = ui::LoadPicture(path, 101);
    QCOMPARE(int(beyond.problem), int(PictureProblem::NoSuchPage));
    QCOMPARE(ui::PictureProblemText(beyond),
             QStringLiteral("Le fichier a 100 pages : la page 101 n\u2019existe pas."));

    // The same file locked by qpdf with a user password.
    const QString locked = m_dir.filePath(QStringLiteral("locked.pdf"));
    QProcess qpdf;
    // qpdf takes the user password, the owner password and the key length in this order. The
    // double dash ends the encryption options, then come input and output.
    qpdf.start(QStringLiteral("qpdf"),
               {QStringLiteral("--encrypt"), QStringLiteral("secret"), QStringLiteral("owner"),
                QStringLiteral("256"), QStringLiteral("--"), path, locked});
    // If qpdf can't be started the wait fails and errorString() gives the reason. If it runs and
    // fails, its own error output does.
    QVERIFY2(qpdf.waitForFinished(60000) && qpdf.exitCode() == 0,
             qPrintable(qpdf.errorString() + QString::fromUtf8(qpdf.readAllStandardError())));
    const ui::LoadedPicture refused = ui::LoadPicture(locked);
    QCOMPARE(int(refused.problem), int(PictureProblem::PdfLocked));
    QVERIFY(ui::PictureProblemText(refused).contains(QStringLiteral("mot de passe")));
}

void tst_PictureLoader::largePdfPageRenderedCoarser()
{
    // A1 at 300 dpi would be 70 million pixels: rendered coarser, within bounds.
    const QString a1 = m_dir.filePath(QStringLiteral("a1.pdf"));
    QVERIFY(WritePages(a1, 1, QSizeF(594, 841)));
    const ui::LoadedPicture coarse = ui::LoadPicture(a1);
    QCOMPARE(int(coarse.problem), int(PictureProblem::None));
    // A1 at 300 dpi is 7016 x 9933 pixels. To fit the 40 million named in the refusal text it has
    // to drop to about 227 dpi, inside this range.
    QVERIFY2(coarse.dotsPerInch < 300 && coarse.dotsPerInch >= 200,
             qPrintable(QString::number(coarse.dotsPerInch)));
    // Widened before multiplying, so the product is worked out in 64 bits.
    QVERIFY(std::int64_t(coarse.image.width()) * coarse.image.height() <= ui::kMaxPicturePixels);

    // A 5 m square page would need less than 100 dpi: refused.
    const QString huge = m_dir.filePath(QStringLiteral("huge.pdf"));
    // About 197 inches a side, so 40 million pixels would allow only some 32 dpi.
    QVERIFY(WritePages(huge, 1, QSizeF(5000, 5000)));
    const ui::LoadedPicture refused = ui::LoadPicture(huge);
    QCOMPARE(int(refused.problem), int(PictureProblem::TooLarge));
    QVERIFY(refused.image.isNull());
}

TOLVENAR_GUI_TEST_MAIN(tst_PictureLoader)
#include "tst_PictureLoader.moc"
