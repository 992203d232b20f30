// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What --analyse adds to the calculator's output: the class of each corrected
// QT under one set of published cut-offs, the statistics of the 27 corrected
// values, how many fall in each class, and the class of the QT dispersion.
//
// The same names serve as the single-run line names and as the CSV column
// names: "criteres", then the lead conclusion -- "classe_criteres", the class
// of the set's own formula, and "formule_criteres", that formula's component
// name (both empty for a set that names no formula) -- then the other values
// as a cross-check, "classe_EDITBAZETT" ... "classe_EditTODT", "qtc_minimum",
// "qtc_maximum", "qtc_etendue", "qtc_premier_quartile", "qtc_mediane",
// "qtc_troisieme_quartile", "qtc_moyenne", "qtc_ecart_type", one "nb_<classe>"
// per class of the set, and "classe_EditDISPERSION".

#include "calc/QTCalculation.h"
#include "calc/QtcCriteria.h"
#include "calc/QtcStatistics.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolvenar::cli {

class Analyser
{
public:
    // The statistics are written with `decimalSeparator`.
    Analyser(const calc::QtcCriteriaSet &set, char decimalSeparator);

    // Appends one line per name, "NAME<tab>TEXT\n", for a finished run.
    void appendLines(std::string &out, const calc::TQTMeasures &measures,
                     const calc::TQTResults &results) const;
    // Appends the column names, each followed by ','.
    void appendHeader(std::string &line) const;
    // Appends the columns of a finished run, each followed by ','.
    void appendColumns(std::string &line, const calc::TQTMeasures &measures,
                       const calc::TQTResults &results) const;
    // Appends as many empty columns as appendColumns writes (a bad row).
    void appendEmptyColumns(std::string &line) const;

private:
    // What a run gives, before it is written as lines or as columns.
    struct Row
    {
        std::array<std::uint8_t, calc::kCorrectedCount> classes; // index in m_classes
        std::uint8_t lead;          // index in m_classes of the set formula's, or m_classes.size()
        std::array<int, 16> counts; // per index in m_classes
        calc::QtcStatistics statistics;
        calc::DispersionClass dispersion;
    };
    Row analyse(const calc::TQTMeasures &measures, const calc::TQTResults &results) const;

    static constexpr int kScanLow = -1000;
    static constexpr int kScanHigh = 6000;

    const calc::QtcCriteriaSet &m_set;
    char m_decimalSeparator;
    std::vector<calc::QtcClass> m_classes; // QtcSetClasses order
    std::vector<std::string> m_labels;
    std::string m_leadFormula; // component name of the set's lead formula, or empty
    int m_leadIndex = -1;      // its index in kCorrectedFields, or -1
    std::vector<std::string> m_names;
    // The indexes in m_classes of the counted classes, in column order.
    std::vector<std::uint8_t> m_counted;

    // A text followed by ',' and padded: a row copies blocks of one size and
    // moves on by the text's.
    // The longest label, ESC 2015's 341-360 ms class, takes 72 bytes.
    static constexpr std::size_t kLabelBlock = 96;
    static constexpr std::size_t kBlockHead = 48;
    struct Block
    {
        std::array<char, kLabelBlock> text{};
        std::size_t size = 0;
    };
    static Block BlockOf(std::string_view text);
    static constexpr std::size_t kColumnBytes = 8192;
    Block m_setBlock;                        // the short name
    Block m_formulaBlock;                    // m_leadFormula
    std::vector<Block> m_classBlocks;        // per index in m_classes, then an empty one
    std::array<Block, 3> m_dispersionBlocks; // per DispersionClass

    // The classes in ascending QTc for [Unspecified, Male, Female]: class
    // cls[k] runs up to last[k] included, the final one to any QTc.
    struct Steps
    {
        std::array<int, 16> last{};
        std::array<std::uint8_t, 16> cls{};
        std::size_t count = 0;
    };
    std::array<Steps, 3> m_steps;
};

// The short names for the help and the error message: "schwartz1985, ..., tolvenar".
std::string CriteriaNames();
// The help's list of sets, one per line after `indent` blanks:
// "aha2009         AHA/ACCF/HRS 2009 (par défaut)".
std::string CriteriaHelp(std::size_t indent);

} // namespace tolvenar::cli
