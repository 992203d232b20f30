// SPDX-License-Identifier: GPL-3.0-or-later
// CalculateQT against the same formulas evaluated with the C library's
// expl, logl, log10l, truncl and nearbyintl: every stored result bit for bit
// and every text, over all the inputs the window and the batch calculator
// can produce.

#include "calc/QTCalculation.h"
#include "calc/detail/FastMath.h"
#include "calc/detail/LibraryMath.h"
#include "calc/detail/QTEngine.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using namespace tolvenar::calc;

using detail::LibraryMath;

constexpr const char *kSexes[] = {"Masculin", "F\u00e9minin", ""};

std::string Where(const TQTMeasures &m)
{
    return "sex '" + m.SEX + "' HR " + std::to_string(static_cast<int>(m.FREQUENCE)) + " QTmax " +
           std::to_string(static_cast<int>(m.MAXIMAL)) + " QTmin " +
           std::to_string(static_cast<int>(m.MINIMAL)) + ": ";
}

using Engine = void (*)(const TQTMeasures &, TQTResults &, TQTTexts &, char);

// Runs an engine and the reference from the same previous state (which the
// sex group keeps when no sex is selected) and reports the first difference.
template <class Reference> class Comparison
{
public:
    explicit Comparison(Engine engine = CalculateQT) : m_engine(engine) {}

    // Returns an empty string when both agree.
    std::string run(const TQTMeasures &m)
    {
        TQTResults referenceResults = m_results;
        TQTTexts referenceTexts = m_texts;
        m_engine(m, m_results, m_texts, ',');
        detail::CalculateQTWith<Reference>(m, referenceResults, referenceTexts, ',');

        static_assert(sizeof(TQTResults) == 38 * sizeof(double));
        double fast[38];
        double reference[38];
        std::memcpy(fast, &m_results, sizeof fast);
        std::memcpy(reference, &referenceResults, sizeof reference);
        for (int i = 0; i < 38; ++i) {
            if (std::bit_cast<std::uint64_t>(fast[i]) != std::bit_cast<std::uint64_t>(reference[i]))
                return Where(m) + "result #" + std::to_string(i) + " is " +
                       std::to_string(fast[i]) + ", reference " + std::to_string(reference[i]);
        }
        for (int i = 0; i < QTFieldCount; ++i) {
            const auto field = static_cast<QTField>(i);
            if (m_texts[field] != referenceTexts[field])
                return Where(m) + std::string(ComponentName(field)) + " shows '" + m_texts[field] +
                       "', reference '" + referenceTexts[field] + "'";
        }
        return {};
    }

private:
    Engine m_engine;
    TQTResults m_results;
    TQTTexts m_texts;
};

TQTMeasures Measures(const char *sex, int hr, int qtMax, int qtMin)
{
    return {sex, static_cast<double>(hr), static_cast<double>(qtMax), static_cast<double>(qtMin)};
}

// The window: QT max in steps of 5 for every heart rate, each sex and none.
TEST(EngineAgreement, WindowDomain)
{
    Comparison<LibraryMath> comparison;
    for (const char *sex : kSexes)
        for (int hr = 10; hr <= 500; ++hr)
            for (int qtMax = 50; qtMax <= 1000; qtMax += 5) {
                const std::string difference = comparison.run(Measures(sex, hr, qtMax, 400));
                ASSERT_EQ(difference, "");
            }
}

// CalculateQT truncates with fisttp where the processor has it; the portable
// truncation of the others must agree as well.
TEST(EngineAgreement, PortableTruncation)
{
    Comparison<LibraryMath> comparison(detail::CalculateQTWith<detail::FastMathPortable>);
    for (const char *sex : kSexes)
        for (int hr = 10; hr <= 500; ++hr)
            for (int qtMax = 50; qtMax <= 1000; qtMax += 5) {
                const std::string difference = comparison.run(Measures(sex, hr, qtMax, 400));
                ASSERT_EQ(difference, "");
            }
}

// QT min only moves the dispersion, so a subsample of heart rates (the band
// edges, 60 and both ends among them) gets every QT min.
TEST(EngineAgreement, EveryQtMinForSampledHeartRates)
{
    Comparison<LibraryMath> comparison;
    for (const char *sex : {"Masculin", "F\u00e9minin"})
        for (int hr : {10, 37, 59, 60, 61, 100, 101, 173, 250, 389, 499, 500})
            for (int qtMax = 50; qtMax <= 1000; qtMax += 5)
                for (int qtMin = 50; qtMin <= 1000; qtMin += 5) {
                    const std::string difference = comparison.run(Measures(sex, hr, qtMax, qtMin));
                    ASSERT_EQ(difference, "");
                }
}

// The batch calculator accepts any integer: every QT max.
TEST(EngineAgreement, EveryQtMax)
{
    Comparison<LibraryMath> comparison;
    for (const char *sex : {"Masculin", "F\u00e9minin"})
        for (int hr = 10; hr <= 500; ++hr)
            for (int qtMax = 50; qtMax <= 1000; ++qtMax) {
                const std::string difference = comparison.run(Measures(sex, hr, qtMax, 50));
                ASSERT_EQ(difference, "");
            }
}

// The comparison itself notices a wrong digit: a policy whose exp is off by
// one part in 10^9 must disagree somewhere in the window's domain.
struct SlightlyWrongMath : LibraryMath
{
    static long double Exp(long double x) { return std::exp(x) * (1 + 1e-9L); }
};

TEST(EngineAgreement, DetectsASlightlyWrongExp)
{
    Comparison<SlightlyWrongMath> comparison;
    std::string difference;
    for (int hr = 10; hr <= 500 && difference.empty(); ++hr)
        for (int qtMax = 50; qtMax <= 1000 && difference.empty(); qtMax += 5)
            difference = comparison.run(Measures("Masculin", hr, qtMax, 400));
    EXPECT_NE(difference, "");
}

} // namespace
