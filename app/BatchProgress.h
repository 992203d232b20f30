// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cli/Io.h"

#include <chrono>
#include <string>
#include <string_view>

namespace tolvenar::app {

// The batch's standard error: every line it is given starts with the
// program's name, and when standard error is a terminal one line, rewritten
// in place, shows how far the batch has gone. The progress line is wiped
// before any message and at the end, so neither a message nor a file or a
// pipe ever holds it.
class BatchDiagnostics final : public cli::ByteSink
{
public:
    // `progressShown`: whether standard error is a terminal.
    BatchDiagnostics(cli::ByteSink &err, bool progressShown);
    ~BatchDiagnostics() override;
    BatchDiagnostics(const BatchDiagnostics &) = delete;
    BatchDiagnostics &operator=(const BatchDiagnostics &) = delete;

    bool write(std::string_view bytes) override;
    bool flush() override;

    // `done` of `total` rows (total 0: unknown); shown at most a few times a second.
    void progress(long long done, long long total);
    // Wipes the progress line.
    void endProgress();

private:
    cli::ByteSink &m_err;
    bool m_terminal;
    bool m_lineStart = true;
    bool m_progressOnScreen = false;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_lastShown;
};

// "3 min 20 s", "45 s", "1 h 02 min": a duration for the progress line.
std::string DurationText(long long seconds);

} // namespace tolvenar::app
