// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/MeasureInput.h"

#include <charconv>

namespace tolvenar::calc {

namespace {

// The engine compares SEX with these exact spellings, so a changed one would leave the
// sex-dependent results unwritten. Both are views of literals and stay valid after SexItem returns
// them.
constexpr std::string_view kMale = "Masculin";
constexpr std::string_view kFemale = "F\u00e9minin";

// Reads one integer measure into `value`; on failure adds the error.
void ReadInteger(MeasureField field, std::string_view text, double &value, MeasureErrors &errors)
{
    // ReadMeasures handles each field once and each reports at most one problem, so this unchecked
    // append stays within the array's four slots.
    const auto fail = [&](MeasureProblem problem, int read = 0) {
        errors.errors[errors.count++] = {field, problem, read};
    };
    if (text.empty())
        return fail(MeasureProblem::Missing);
    const std::optional<int> parsed = ParseMeasure(text);
    if (!parsed)
        return fail(MeasureProblem::NotAnInteger);
    const MeasureLimits limits = LimitsOf(field);
    if (*parsed < limits.low || *parsed > limits.high)
        return fail(MeasureProblem::OutOfRange, *parsed);
    // Reached only once every check has passed: a failed field keeps the number the caller had in
    // it.
    value = *parsed;
}

} // namespace

std::string FoldCase(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch >= 'A' && ch <= 'Z') {
            folded.push_back(static_cast<char>(ch - 'A' + 'a'));
        } else if (ch == '\xC3' && i + 1 < text.size() && text[i + 1] == '\x89') {
            // É is the byte pair C3 89 and é is C3 A9, so both bytes are handled together and the
            // extra step skips the second. A C3 followed by anything else is copied unchanged.
            folded += "\xC3\xA9";
            ++i;
        } else {
            folded.push_back(ch);
        }
    }
    return folded;
}

std::string IntegerText(int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters, so to_chars cannot run out of
    // room here.
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

namespace {

// The sex item of a text, or empty; read on every batch row, so folded on the
// stack: folding keeps the length, and no sex text is longer than 8 bytes.
std::string_view SexItem(std::string_view text)
{
    char buf[8];
    // "féminin" reaches 8 bytes because é takes two. This test also keeps the loop below inside
    // buf.
    if (text.size() > sizeof buf)
        return {};
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        buf[i] = ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
        if (ch == '\x89' && i > 0 && text[i - 1] == '\xC3')
            buf[i] = '\xA9'; // É -> é
    }
    const std::string_view folded(buf, text.size());
    // The constant is returned rather than `folded`, which points into this call's stack buffer.
    if (folded == "masculin" || folded == "m" || folded == "h")
        return kMale;
    if (folded == "f\u00e9minin" || folded == "f")
        return kFemale;
    return {};
}

} // namespace

std::optional<std::string> SexItemText(std::string_view text)
{
    const std::string_view item = SexItem(text);
    if (item.empty())
        return std::nullopt;
    return std::string(item);
}

MeasureErrors ReadMeasures(std::string_view sex, std::string_view hr, std::string_view qtMax,
                           std::string_view qtMin, TQTMeasures &measures)
{
    MeasureErrors errors;
    // A failure does not stop the reading: the remaining texts are still checked, so one call
    // reports every bad field, and the order of these steps gives the order of the errors.
    if (sex.empty()) {
        errors.errors[errors.count++] = {MeasureField::Sex, MeasureProblem::Missing};
    } else if (const std::string_view item = SexItem(sex); !item.empty()) {
        measures.SEX = item;
    } else {
        errors.errors[errors.count++] = {MeasureField::Sex, MeasureProblem::UnknownSex};
    }
    ReadInteger(MeasureField::Rate, hr, measures.FREQUENCE, errors);
    ReadInteger(MeasureField::QtMax, qtMax, measures.MAXIMAL, errors);
    ReadInteger(MeasureField::QtMin, qtMin, measures.MINIMAL, errors);
    return errors;
}

} // namespace tolvenar::calc
