// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the 27 corrected QT values of one run spread, and how many of them fall
// in each class of a criteria set. Everything works on the values as they are
// shown: whole milliseconds.

#include "calc/FormulaCatalogue.h"
#include "calc/QTCalculation.h"
#include "calc/QtcCriteria.h"
#include "calc/detail/TextShortcuts.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace tolvenar::calc {

inline constexpr int kCorrectedCount = 27;

// The 27 corrected fields in the engine's declared order (Bazett first, Todt
// last), as the results and the command-line output list them: the
// catalogue's corrected entries taken in QTField order.
inline constexpr std::array<QTField, kCorrectedCount> kCorrectedFields = [] {
    std::array<QTField, kCorrectedCount> fields{};
    std::size_t n = 0;
    for (int f = 0; f < QTFieldCount; ++f) {
        const auto field = static_cast<QTField>(f);
        if (CatalogueEntryOf(field).kind == FieldKind::Corrected) {
            if (n == fields.size())
                throw std::logic_error("more than 27 corrected fields in the catalogue");
            fields[n++] = field;
        }
    }
    if (n != fields.size())
        throw std::logic_error("fewer than 27 corrected fields in the catalogue");
    return fields;
}();

// The 27 corrected values in ms, in kCorrectedFields order.
using CorrectedValues = std::array<int, kCorrectedCount>;

// Where each of the 27 is stored in the results, in kCorrectedFields order.
inline constexpr std::array<double TQTResults::*, kCorrectedCount> kCorrectedResults = [] {
    std::array<double TQTResults::*, kCorrectedCount> stored{};
    for (std::size_t i = 0; i < kCorrectedCount; ++i)
        stored[i] = CatalogueEntryOf(kCorrectedFields[i]).result;
    return stored;
}();

// From the finished results (integral, so exact). Inline: the batch takes
// the 27 values of every row.
inline CorrectedValues CorrectedValuesOf(const TQTResults &results)
{
    CorrectedValues out;
    for (std::size_t i = 0; i < kCorrectedCount; ++i)
        out[i] = static_cast<int>(results.*kCorrectedResults[i]);
    return out;
}
// From the display texts; nullopt when one of the 27 is not an integer text
// (before the first run, for instance).
std::optional<CorrectedValues> CorrectedValuesOf(const TQTTexts &texts);

// Descriptive statistics of a set of QTc values, in ms.
//
// The standard deviation is the population one (divided by n, not n - 1):
// the 27 formulas are all the formulas there are, not a sample of them.
// Quartiles interpolate linearly between order statistics at rank
// 1 + (n - 1) p (the method of spreadsheet QUARTILE / QUARTILE.INC and of
// most statistics packages' default): for 27 values, the first quartile is
// halfway between the 7th and 8th smallest, the third halfway between the
// 20th and 21st, and the median is the 14th.
struct QtcStatistics
{
    int minimum = 0;
    int maximum = 0;
    int spread = 0; // maximum - minimum
    double firstQuartile = 0;
    double median = 0;
    double thirdQuartile = 0;
    double mean = 0;
    double standardDeviation = 0; // population
};

// Statistics of `values` (in ms, any order, at most kCorrectedCount); throws
// std::invalid_argument when empty or longer.
QtcStatistics ComputeQtcStatistics(std::span<const int> values);
// The same from values the caller has sorted already (ascending, not empty).
QtcStatistics QtcStatisticsOfSorted(std::span<const int> sorted);

// The 27 values ascending: the one ordering of both the window's statistics
// and the batch's, which sorts every row.
CorrectedValues SortQtcValues(const CorrectedValues &values);

// A statistic with one decimal after `decimalSeparator` ("447,5"), rounded
// to the nearest tenth, halves away from zero (445.25 shows 445,3).
std::string FormatQtcStatistic(double value, char decimalSeparator);
// The same text written at `out` (room for kQtcStatisticMaxChars); returns its end.
inline constexpr std::size_t kQtcStatisticMaxChars = 24;
char *WriteQtcStatistic(double value, char decimalSeparator, char *out);
// An integer in decimal, as std::to_chars writes it, at `out` (room for
// kQtcStatisticMaxChars); returns its end. Inline, through the writer of the
// run's whole texts: the batch writes a dozen on every row.
inline char *WriteQtcInteger(long long value, char *out)
{
    // Whole texts below 10^15 take at most 16 bytes, scratch included.
    static_assert(kQtcStatisticMaxChars >= 16);
    constexpr long long kWholeTextLimit = 1000000000000000LL;
    if (value > -kWholeTextLimit && value < kWholeTextLimit)
        return detail::PutWholeText(out, value);
    return std::to_chars(out, out + kQtcStatisticMaxChars, value).ptr;
}

// How many values fall in one class.
struct QtcClassCount
{
    QtcClass cls;
    int count = 0;
};

// The classes a set can give, in a fixed order: normal, then the classes of
// its rows in row order (each once), then "sexe à préciser" when some row is
// for one sex only, then "hors plage physiologique". Columns and tables built on it are the same
// for every run.
std::vector<QtcClass> QtcSetClasses(const QtcCriteriaSet &set);

// How many of `values` fall in each class of QtcSetClasses(set), zeros included.
std::vector<QtcClassCount> CountQtcClasses(const QtcCriteriaSet &set, std::span<const int> values,
                                           QtcSex sex);

} // namespace tolvenar::calc
