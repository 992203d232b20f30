// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis columns classify through steps per sex worked out once from
// the criteria: they must give, for every value a run can show and beyond,
// the class the criteria give directly (whose boundaries the calc tests check
// against the published rows).

#include "cli/Analyser.h"
#include "calc/QtcCriteria.h"
#include "calc/QtcStatistics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace tolvenar;
using namespace tolvenar::calc;

// The class texts of the 27 lines, from "classe_EDITBAZETT" to "classe_EditTODT".
std::vector<std::string> ClassTexts(const std::string &lines)
{
    std::vector<std::string> texts;
    std::size_t pos = 0;
    while ((pos = lines.find("classe_", pos)) != std::string::npos) {
        const std::size_t tab = lines.find('\t', pos);
        const std::size_t end = lines.find('\n', tab);
        if (lines.compare(pos, tab - pos, "classe_EditDISPERSION") != 0 &&
            lines.compare(pos, tab - pos, "classe_criteres") != 0)
            texts.push_back(lines.substr(tab + 1, end - tab - 1));
        pos = end;
    }
    return texts;
}

// The analysis lines of a run whose 27 corrected results are `values`.
std::string AnalysedLines(const cli::Analyser &analyser, const TQTMeasures &measures,
                          const CorrectedValues &values)
{
    TQTResults results;
    for (int i = 0; i < kCorrectedCount; ++i)
        results.*kCorrectedResults[i] = values[i];
    std::string lines;
    analyser.appendLines(lines, measures, results);
    return lines;
}

// The text of the line `name`, "" when there is none.
std::string LineText(const std::string &lines, const std::string &name)
{
    const std::size_t pos = lines.find(name + "\t");
    if (pos == std::string::npos || (pos > 0 && lines[pos - 1] != '\n'))
        return {};
    const std::size_t start = pos + name.size() + 1;
    return lines.substr(start, lines.find('\n', start) - start);
}

TEST(Analyser, StepsAgreeWithTheCriteriaEverywhere)
{
    for (const QtcCriteriaSet &set : QtcCriteriaSets()) {
        const cli::Analyser analyser(set, '.');
        // The sex left empty has its own steps too.
        for (const char *sex : {"Masculin", "F\u00e9minin", ""}) {
            const TQTMeasures measures{sex, 60, 400, 400};
            const QtcSex qtcSex = QtcSexFromItemText(sex);
            // 27 consecutive values per run, so every value of the range is seen.
            for (int first = -1500; first <= 6500; first += kCorrectedCount) {
                CorrectedValues values;
                for (int i = 0; i < kCorrectedCount; ++i)
                    values[i] = first + i;
                const std::vector<std::string> texts =
                    ClassTexts(AnalysedLines(analyser, measures, values));
                ASSERT_EQ(texts.size(), std::size_t(kCorrectedCount));
                // The lead class is the one of the set's own formula.
                const std::string lead =
                    LineText(AnalysedLines(analyser, measures, values), "classe_criteres");
                if (set.formulas.empty()) {
                    ASSERT_EQ(lead, "") << set.shortName;
                } else {
                    const auto at = std::find(kCorrectedFields.begin(), kCorrectedFields.end(),
                                              set.formulas.front());
                    ASSERT_EQ(lead, texts[std::size_t(at - kCorrectedFields.begin())])
                        << set.shortName << " " << sex << " " << first;
                }
                for (int i = 0; i < kCorrectedCount; ++i) {
                    ASSERT_EQ(texts[i], QtcClassLabel(ClassifyQtc(set, first + i, qtcSex), set))
                        << set.shortName << " " << sex << " " << first + i;
                }
            }
        }
    }
}

TEST(Analyser, CountsAgreeWithTheCriteriaAroundEachThreshold)
{
    // Values either side of every threshold of the set, and far outside the
    // shown range: each falls on its side, and the counts per class are those
    // of the criteria, counted value by value.
    const int edges[] = {-40000, -32769, -32768, -32767, -1001, 32766, 32767, 32768, 40000};
    for (const QtcCriteriaSet &set : QtcCriteriaSets()) {
        const cli::Analyser analyser(set, '.');
        for (const char *sex : {"Masculin", "F\u00e9minin"}) {
            const TQTMeasures measures{sex, 60, 400, 400};
            const QtcSex qtcSex = QtcSexFromItemText(sex);
            for (int shift = 0; shift < 40; ++shift) {
                // The edges, then values around each threshold of the set.
                CorrectedValues values;
                std::size_t n = 0;
                for (const int e : edges)
                    values[n++] = e;
                for (std::size_t r = 0; n < values.size(); ++r, ++n)
                    values[n] = set.rows[r % set.rows.size()].thresholdMs - 2 +
                                static_cast<int>((r + shift) % 5);
                const std::string lines = AnalysedLines(analyser, measures, values);
                const std::vector<std::string> texts = ClassTexts(lines);
                ASSERT_EQ(texts.size(), std::size_t(kCorrectedCount));
                for (int i = 0; i < kCorrectedCount; ++i) {
                    ASSERT_EQ(texts[i], QtcClassLabel(ClassifyQtc(set, values[i], qtcSex), set))
                        << set.shortName << " " << sex << " " << values[i];
                }
                for (const QtcClassCount &c : CountQtcClasses(set, values, qtcSex)) {
                    if (c.cls.kind == QtcKind::NeedsSex)
                        continue;
                    ASSERT_EQ(LineText(lines, "nb_" + QtcClassKey(c.cls, set)),
                              std::to_string(c.count))
                        << set.shortName << " " << sex << " " << QtcClassKey(c.cls, set);
                }
            }
        }
    }
}

} // namespace
