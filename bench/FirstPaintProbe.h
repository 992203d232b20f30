// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What both start-up probes share: once the first frame of the watched window
// is painted and flushed, the steady clock's reading in nanoseconds goes to
// standard output, so that the caller can time the start-up without the exit,
// and the program ends with status 0. Qt alone: the bare probe links nothing
// else.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <charconv>
#include <chrono>
#include <cstdio>

namespace tolvenar::bench {

// "[prefix ]NANOSECONDS\n" on `stream`.
inline void writeSteadyClock(std::FILE *stream = stdout, const char *prefix = "")
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    char text[32];
    auto end = std::to_chars(text, text + sizeof text - 1,
                             std::chrono::duration_cast<std::chrono::nanoseconds>(now).count())
                   .ptr;
    *end++ = '\n';
    if (*prefix != '\0')
        std::fprintf(stream, "%s ", prefix);
    std::fwrite(text, 1, std::size_t(end - text), stream);
    std::fflush(stream);
}

class QuitOnFirstPaint : public QObject
{
protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The window's own paint event comes before its children's: the timer
        // fires once the whole frame is painted and flushed.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, [] {
                writeSteadyClock();
                QCoreApplication::quit();
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace tolvenar::bench
