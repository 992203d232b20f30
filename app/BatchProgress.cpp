// SPDX-License-Identifier: GPL-3.0-or-later
#include "BatchProgress.h"

#include <algorithm>
#include <charconv>

namespace tolvenar::app {

namespace {

using Clock = std::chrono::steady_clock;

// Puts the program's name at the start of message lines on standard error and, on a terminal,
// redraws one progress row in place. write() wipes that row before passing a message on, and
// progress() draws only when the last message ended with a newline. The two share the screen
// through m_lineStart and m_progressOnScreen, and both end at the same sink, m_err.
constexpr std::string_view kPrefix = "tolvenar : ";
// Carriage return, then erase to the end of the line.
constexpr std::string_view kWipe = "\r\x1b[K";

// A rate in French: "3,5", or a whole number from 10 on.
std::string RateText(double value)
{
    // Adding 0.5 before the cast rounds to the nearest whole number: 12.6 becomes 13.1, then 13.
    if (value >= 10)
        return cli::CountText(static_cast<long long>(value + 0.5));
    char text[32];
    // to_chars ignores the locale and writes no final zero byte, so the string ends at end.ptr and
    // the comma is put in afterwards.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    std::string shown(text, end.ptr);
    std::replace(shown.begin(), shown.end(), '.', ',');
    return shown;
}

} // namespace

std::string DurationText(long long seconds)
{
    if (seconds < 60)
        return cli::CountText(seconds) + " s";
    if (seconds < 3600)
        return cli::CountText(seconds / 60) + " min " + (seconds % 60 < 10 ? "0" : "") +
               cli::CountText(seconds % 60) + " s";
    // From one hour on the seconds are cut, not rounded: 3725 gives "1 h 02 min".
    const long long minutes = seconds / 60 % 60;
    return cli::CountText(seconds / 3600) + " h " + (minutes < 10 ? "0" : "") +
           cli::CountText(minutes) + " min";
}

// m_lastShown is computed from m_start, so m_start must stay declared before it in the class.
BatchDiagnostics::BatchDiagnostics(cli::ByteSink &err, bool progressShown)
    : m_err(err), m_terminal(progressShown), m_start(Clock::now()),
      // The first row shows at once that the batch is under way.
      m_lastShown(m_start - std::chrono::seconds(1))
{
}

BatchDiagnostics::~BatchDiagnostics()
{
    endProgress();
}

bool BatchDiagnostics::write(std::string_view bytes)
{
    endProgress();
    while (!bytes.empty()) {
        // The prefix goes out only at a line's start, so a line sent in several pieces gets it
        // once.
        if (m_lineStart && !m_err.write(kPrefix))
            return false;
        const auto newline = bytes.find('\n');
        const std::string_view piece =
            newline == std::string_view::npos ? bytes : bytes.substr(0, newline + 1);
        if (!m_err.write(piece))
            return false;
        m_lineStart = newline != std::string_view::npos;
        bytes.remove_prefix(piece.size());
    }
    return true;
}

bool BatchDiagnostics::flush()
{
    return m_err.flush();
}

void BatchDiagnostics::progress(long long done, long long total)
{
    // kWipe clears the whole row, so drawing after an unfinished message would erase its
    // beginning.
    if (!m_terminal || !m_lineStart)
        return;
    const auto now = Clock::now();
    // Often enough to look alive, rarely enough to cost nothing.
    if (now - m_lastShown < std::chrono::milliseconds(250))
        return;
    m_lastShown = now;
    const double seconds = std::chrono::duration<double>(now - m_start).count();
    const double rate = seconds > 0 ? double(done) / seconds : 0;
    std::string line = std::string(kWipe) + std::string(kPrefix) + cli::CountText(done);
    if (total > 0)
        line += "/" + cli::CountText(total);
    line += " lignes, " + RateText(rate) + " par seconde";
    // With 200 of 1000 rows done in 10 s the rate is 20, and 800 / 20 leaves 40 s. The rate test
    // also prevents a division by zero.
    if (total > done && rate > 0)
        line += ", reste environ " + DurationText((long long)(double(total - done) / rate + 0.5));
    m_err.write(line);
    m_err.flush();
    m_progressOnScreen = true;
}

void BatchDiagnostics::endProgress()
{
    if (!m_progressOnScreen)
        return;
    m_progressOnScreen = false;
    m_err.write(kWipe);
    m_err.flush();
}

} // namespace tolvenar::app
