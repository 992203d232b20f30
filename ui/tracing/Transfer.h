// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What "Reporter dans le calculateur" puts into the main window's inputs, and
// why it refuses. It reads only the summary of the measures and the sex, never
// where they came from: marks on a recording and calipers laid on a picture
// are reported by the same rules.

#include "ecg/Delineation.h"

#include <QString>

#include <optional>

namespace tolvenar::ui::tracing {

// The calculator's input domain and steps, as its input controls hold them.
inline constexpr int kRateMin = 10;
inline constexpr int kRateMax = 500;
inline constexpr int kQtMin = 50;
inline constexpr int kQtMax = 1000;
inline constexpr int kQtStep = 5;

// A heart rate to the whole beat/min, half away from zero.
int roundedRate(double beatsPerMin);
// A QT to the nearest multiple of the 5 ms step of the inputs, half away from zero.
int roundedQt(double ms);

struct Transfer
{
    QString sex; // "Masculin" or "Féminin"; empty when the file does not say
    int rate = 0;
    int qtMax = 0;
    int qtMin = 0;
};

// Either the values to put, or the French reason they cannot be put. A
// measure is refused when the value measured (before rounding) lies outside
// the domain: rounding 1003 ms down to the calculator's 1000 would report a
// QT that was not measured.
struct TransferPlan
{
    std::optional<Transfer> transfer;
    QString refusal;
};

TransferPlan planTransfer(ecg::Sex sex, const ecg::QtSummary &summary);

// A number for the window: `decimals` places, the decimal comma. Written with
// std::to_chars, whatever the C locale is.
QString frenchNumber(double value, int decimals);

} // namespace tolvenar::ui::tracing
