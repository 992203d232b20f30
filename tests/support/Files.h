#pragma once

// Small helpers of the tests that read what the program wrote and run the
// tools that check it (readers, the CUPS administration commands).

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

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

} // namespace tolvenar::test
