// SPDX-License-Identifier: GPL-3.0-or-later
#include "Transfer.h"

#include <charconv>
#include <cmath>

namespace tolvenar::ui::tracing {

// Checks measured values against the calculator's ranges and turns them into its whole-number
// inputs. planTransfer first needs a rate and both QT values, then tests their ranges, and stops
// at the first failure with a French sentence as refusal. It rounds and fills in the transfer only
// after every check has passed, so a plan holds one or the other.
int roundedRate(double beatsPerMin)
{
    return static_cast<int>(std::lround(beatsPerMin));
}

int roundedQt(double ms)
{
    // The division is in floating point, since ms is a double: 402.5 / 5 gives 80.5, which rounds
    // to 81 steps, so 405 ms.
    return static_cast<int>(std::lround(ms / kQtStep)) * kQtStep;
}

QString frenchNumber(double value, int decimals)
{
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // to_chars fails when the digits do not fit the buffer, as a huge value in fixed notation can.
    if (ec != std::errc())
        return QStringLiteral("?");
    QString text = QString::fromLatin1(buffer, end - buffer);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

namespace {

QString outOfDomain(const QString &what, double value, const QString &unit, int low, int high)
{
    return QStringLiteral("%1 mesuré%2 (%3 %4) est hors du domaine du calculateur (%5 à %6 %4).")
        .arg(what, what.startsWith(QLatin1String("La")) ? QStringLiteral("e") : QString(),
             frenchNumber(value, 1), unit, QString::number(low), QString::number(high));
}

} // namespace

TransferPlan planTransfer(ecg::Sex sex, const ecg::QtSummary &summary)
{
    TransferPlan plan;
    if (!summary.heartRate) {
        plan.refusal = QStringLiteral("La fréquence cardiaque n'a pas été mesurée.");
        return plan;
    }
    if (!summary.qtMaxMs || !summary.qtMinMs) {
        plan.refusal = QStringLiteral("Aucune dérivation retenue n'a de QT mesuré.");
        return plan;
    }
    const double rate = *summary.heartRate;
    // Written as a negated range so that NaN, for which both comparisons are false, is refused
    // too.
    if (!(rate >= kRateMin && rate <= kRateMax)) {
        plan.refusal = outOfDomain(QStringLiteral("La fréquence cardiaque"), rate,
                                   QStringLiteral("bats/min"), kRateMin, kRateMax);
        return plan;
    }
    for (const auto &[what, value] :
         {std::pair{QStringLiteral("Le QT maximal"), *summary.qtMaxMs},
          std::pair{QStringLiteral("Le QT minimal"), *summary.qtMinMs}}) {
        if (!(value >= kQtMin && value <= kQtMax)) {
            plan.refusal = outOfDomain(what, value, QStringLiteral("ms"), kQtMin, kQtMax);
            return plan;
        }
    }
    Transfer t;
    if (sex == ecg::Sex::Male)
        t.sex = QStringLiteral("Masculin");
    else if (sex == ecg::Sex::Female)
        t.sex = QStringLiteral("Féminin");
    // Rounding cannot leave the domain: its limits are whole numbers, and 50 and 1000 are
    // multiples of the 5 ms step.
    t.rate = roundedRate(rate);
    t.qtMax = roundedQt(*summary.qtMaxMs);
    t.qtMin = roundedQt(*summary.qtMinMs);
    plan.transfer = t;
    return plan;
}

} // namespace tolvenar::ui::tracing
