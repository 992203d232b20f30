// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Small helpers of the tests that read what the program wrote and run the
// tools that check it (readers, the CUPS administration commands).

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace tolvenar::test {

// The whole file, or nothing when it cannot be read.
inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs `program` (at most 30 s) and returns its standard output; its exit
// status in `exitCode`, -1 when it crashed or did not finish.
inline QByteArray runTool(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return p.readAllStandardOutput();
}

// Runs a CUPS administration tool against the scheduler of CUPS_SERVER.
inline bool cupsAdmin(const QString &tool, const QStringList &args)
{
    int status = -1;
    runTool(tool, args, &status);
    return status == 0;
}

// Waits (at most 60 s) until the private scheduler's page log names the PDF
// queue and `pdf` is a whole PDF; returns pdfinfo's output, its status in
// `infoStatus` (0 once the job is done).
inline QByteArray waitForPrintedPdf(const QString &pageLog, const QString &pdf, int *infoStatus)
{
    QElapsedTimer clock;
    clock.start();
    *infoStatus = -1;
    QByteArray info;
    while (clock.elapsed() < 60000) {
        if (readFile(pageLog).contains("TolvenarPDF")) {
            info = runTool(QStringLiteral("pdfinfo"), {pdf}, infoStatus);
            if (*infoStatus == 0)
                break;
        }
        QTest::qWait(200);
    }
    return info;
}

} // namespace tolvenar::test
