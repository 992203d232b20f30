// SPDX-License-Identifier: GPL-3.0-or-later
#include "QTCalculation.h"

#include "FormulaCatalogue.h"
#include "detail/FastMath.h"
#include "detail/QTEngine.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>

namespace tolvenar::calc {

namespace {

// The component names in field order, from the catalogue.
constexpr std::array<std::string_view, QTFieldCount> kComponentNames = [] {
    std::array<std::string_view, QTFieldCount> names{};
    // Names are placed by field index, so the catalogue may list its entries in another order than
    // the enum.
    for (const CatalogueEntry &entry : kCatalogue)
        names[static_cast<std::size_t>(entry.field)] = entry.component;
    return names;
}();

// The engine writes each text from the stored value the catalogue names, and
// every field's text exactly once: RR and the two ratios apart, from the
// tables below.
constexpr bool EngineTablesMatchCatalogue()
{
    // Counts the writers of each field: a forgotten text leaves 0 and a doubled one gives 2, and
    // either stops the build.
    std::array<int, QTFieldCount> written{};
    const auto check = [&written](const auto &table) {
        for (const auto &[field, result] : table) {
            if (CatalogueEntryOf(field).result != result)
                return false;
            ++written[static_cast<std::size_t>(field)];
        }
        return true;
    };
    if (!check(detail::kResultTexts) || !check(detail::kSexGroupTexts))
        return false;
    // These three have no entry in the tables, so they are counted by hand; moving one into a
    // table means removing it here.
    for (const QTField direct :
         {QTField::EDITINTERVALLE, QTField::EditMAXCOR, QTField::EditQTINDEX})
        ++written[static_cast<std::size_t>(direct)];
    for (const int count : written) {
        if (count != 1)
            return false;
    }
    return true;
}
static_assert(EngineTablesMatchCatalogue(), "an engine text is written from the wrong value");
static_assert(sizeof(TQTTextLine::chars) >= QTFieldCount * detail::kQTTextRoom,
              "a text line holds 40 texts of the largest room");

} // namespace

std::string_view ComponentName(QTField field)
{
    return kComponentNames[static_cast<int>(field)];
}

std::optional<QTField> FieldByComponentName(std::string_view name)
{
    // The index doubles as the enum value, which holds because QTField numbers its members from 0
    // without gaps.
    for (int i = 0; i < QTFieldCount; ++i) {
        if (kComponentNames[i] == name)
            return static_cast<QTField>(i);
    }
    return std::nullopt;
}

const std::string &TQTTexts::at(std::string_view componentName) const
{
    const auto field = FieldByComponentName(componentName);
    if (!field)
        throw std::out_of_range("unknown component name: " + std::string(componentName));
    return (*this)[*field];
}

bool MeasuresInDomain(const TQTMeasures &m)
{
    // A rate of 72.5 is in range but differs from its truncation, 72, and is refused. NaN fails
    // the comparisons, so it is refused too.
    const auto whole = [](double v, double low, double high) {
        return v >= low && v <= high && v == std::trunc(v);
    };
    return whole(m.FREQUENCE, 10, 500) && whole(m.MAXIMAL, 50, 1000) && whole(m.MINIMAL, 50, 1000);
}

void CalculateQT(const TQTMeasures &m, TQTResults &r, TQTTexts &t, char decimalSeparator)
{
    assert(MeasuresInDomain(m));
    // The processor is asked on each call, and the same formulas are then run with the matching
    // math policy.
    if (detail::HasFisttp())
        detail::CalculateQTWith<detail::FastMathFisttp>(m, r, t, decimalSeparator);
    else
        detail::CalculateQTWith<detail::FastMathPortable>(m, r, t, decimalSeparator);
}

void CalculateQT(const TQTMeasures &m, TQTResults &r, TQTTextLine &line, char decimalSeparator,
                 char separator)
{
    assert(MeasuresInDomain(m));
    if (detail::HasFisttp())
        detail::CalculateQTWith<detail::FastMathFisttp>(m, r, line, decimalSeparator, separator);
    else
        detail::CalculateQTWith<detail::FastMathPortable>(m, r, line, decimalSeparator, separator);
}

namespace {
constexpr int kLowestRate = 10;
// Both ends count: 500 - 10 + 1 gives 491 entries.
constexpr int kRateCount = 500 - kLowestRate + 1;

template <class Math> std::unique_ptr<const detail::RateEntry[]> RateTable()
{
    auto entries = std::make_unique<detail::RateEntry[]>(kRateCount);
    for (int i = 0; i < kRateCount; ++i) {
        detail::RateEntry &e = entries[i];
        // The terms come first because both sexes' terms are derived from them. Entry i belongs to
        // rate 10 + i, the mapping calculate() relies on.
        e.terms = detail::RateTermsOf<Math>(kLowestRate + i);
        for (int sex = 0; sex < 2; ++sex)
            e.sexes[sex] = detail::SexTermsOf<Math>(detail::SexConstantsOf(sex), e.terms);
    }
    return entries;
}
} // namespace

// m_fisttp is declared before m_rates and so is initialised first; the table's policy depends on
// it. The flag is kept so that calculate() finishes each run with the policy that built the table.
QTRunner::QTRunner()
    : m_fisttp(detail::HasFisttp()), m_rates(m_fisttp ? RateTable<detail::FastMathFisttp>()
                                                      : RateTable<detail::FastMathPortable>())
{
}

// Defined here, where RateEntry is complete: the header only declares it, and unique_ptr needs the
// full type to delete the array.
QTRunner::~QTRunner() = default;

void QTRunner::calculate(const TQTMeasures &m, TQTResults &r, TQTTextLine &line,
                         char decimalSeparator, char separator) const
{
    assert(MeasuresInDomain(m));
    // A rate of 60 reads entry 50. The precondition is what keeps the index between 0 and 490,
    // since the array access itself checks nothing.
    const detail::RateEntry &e = m_rates[static_cast<std::size_t>(m.FREQUENCE) - kLowestRate];
    const int sex = detail::SexIndexOf(m.SEX);
    // A null pointer means no sex is selected, and the sex-dependent results in `r` then stay as
    // the previous run left them.
    const detail::SexTerms *sexTerms = sex < 0 ? nullptr : &e.sexes[sex];
    const detail::RunTextValues v =
        m_fisttp ? detail::ComputeQTWith<detail::FastMathFisttp>(e.terms, sexTerms, m, r)
                 : detail::ComputeQTWith<detail::FastMathPortable>(e.terms, sexTerms, m, r);
    // Must follow the computation, as it reads `r` as well as `v`: without a sex, that group's
    // texts come from the values still held in `r`.
    detail::PutRunTexts(v, r, line, decimalSeparator, separator);
}

std::optional<int> ParseMeasure(std::string_view text)
{
    std::string_view digits = text;
    // from_chars accepts a leading minus but no plus, so one plus is removed first.
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    // The size differs only when a plus was removed, so "+-5" is refused while "-5" still passes.
    // A lone "+" leaves nothing and is refused as well.
    if (digits.empty() || digits.front() == '+' ||
        (digits.size() != text.size() && digits.front() == '-'))
        return std::nullopt;
    int value = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // An overflowing number sets the error code, while "12a" or "12.5" stops early and leaves
    // `ptr` short of the end. Both tests are needed to accept only whole texts.
    if (res.ec != std::errc() || res.ptr != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace tolvenar::calc
