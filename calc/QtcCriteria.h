// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Published cut-offs for an abnormal corrected QT, as data, and the
// classification of one QTc under them.
//
// A QTc is classified as it is shown: whole milliseconds. Each set is a list
// of rows (threshold, comparison, sex, class); the most severe row that holds
// gives the class, and no row holding means "normal". Where the rows depend on
// the sex and no sex is chosen, the value is classified for both sexes: when
// the two agree that class is the answer, otherwise the answer is "sexe à
// préciser" -- the program never picks a sex for the patient.
//
// None of these sets was written for a particular correction formula; most
// were derived with Bazett's. A class is an orientation, never a diagnosis.

#include <span>
#include <string>
#include <string_view>

namespace tolvenar::calc {

// The sex a QTc is judged for.
enum class QtcSex
{
    Unspecified,
    Male,
    Female,
};

// "Masculin" -> Male, "Féminin" (UTF-8) -> Female, anything else (the empty
// text of a sex list with nothing selected) -> Unspecified. Exact match, as
// the engine's sex test.
QtcSex QtcSexFromItemText(std::string_view sexItemText);

// How a row compares the QTc with its threshold.
enum class QtcComparison
{
    Above,   // QTc >  threshold
    AtLeast, // QTc >= threshold
    Below,   // QTc <  threshold
    AtMost,  // QTc <= threshold
};

// Whom a row applies to.
enum class QtcRowSex
{
    Both,
    Male,
    Female,
};

// The kind of a class. Borderline rows exist on both sides (Goldenberg's on
// the long side, Mazzanti's on the short side).
enum class QtcKind
{
    Normal,
    BorderlineLong,
    Long,
    BorderlineShort,
    Short,
    NeedsSex, // the rows depend on the sex, none is chosen, and the sexes disagree
};

// The degree a set gives its long or short rows; None for sets without degrees.
enum class QtcDegree
{
    None,
    Mild,
    Moderate,
    Severe,
};

// One row of a set.
struct QtcRow
{
    int thresholdMs; // in ms
    QtcComparison comparison;
    QtcRowSex sex;
    QtcKind kind;                       // BorderlineLong, Long, BorderlineShort or Short
    QtcDegree degree = QtcDegree::None; // mild / moderate / severe where the set grades
    int points = 0;                     // score points where the set is a score, else 0
};

// True when `qtcMs` (in ms) satisfies the row's comparison with its threshold.
bool QtcRowHolds(const QtcRow &row, int qtcMs);
// True when the row is for `sex` (Both applies to every sex, Unspecified included).
bool QtcRowAppliesTo(const QtcRow &row, QtcSex sex);

// The comparison sign as shown: ">", "≥", "<", "≤" (UTF-8).
std::string_view QtcComparisonSign(QtcComparison comparison);
// One row in French, e.g. "hommes ≥ 450 ms : allongé léger (1 point)".
std::string DescribeQtcRow(const QtcRow &row);

// A published set of cut-offs.
struct QtcCriteriaSet
{
    std::string_view shortName; // command-line name: "aha2009", "schwartz1993", ...
    std::string_view title;     // French title: "AHA/ACCF/HRS 2009"
    std::string_view reference; // full bibliographic reference
    std::string_view caveat;    // French note on how the set is applied here; may be empty
    std::span<const QtcRow> rows;
    bool scored = false; // a score set: the normal class reads "normal (0 point)"
};

// Every set, in the order they are offered: by year, the program's own
// landmarks ("Repères Tolvenar") last.
std::span<const QtcCriteriaSet> QtcCriteriaSets();
// The default set, AHA/ACCF/HRS 2009.
const QtcCriteriaSet &DefaultQtcCriteriaSet();
// The set of a short name (exact, lower case); nullptr for any other name.
const QtcCriteriaSet *FindQtcCriteriaSet(std::string_view shortName);
// True when some row of the set is for one sex only.
bool QtcSetNeedsSex(const QtcCriteriaSet &set);

// The class of one QTc under a set.
struct QtcClass
{
    QtcKind kind = QtcKind::Normal;
    QtcDegree degree = QtcDegree::None;
    int points = 0; // score points of the row, 0 for normal and for sets without points

    bool operator==(const QtcClass &) const = default;
};

// Classifies a QTc as displayed (integer ms) under `set` for `sex`.
QtcClass ClassifyQtc(const QtcCriteriaSet &set, int qtcMs, QtcSex sex);

// French label of a class: "normal", "limite", "allongé", "allongé modéré",
// "allongé sévère (3 points)", "limite (court)", "court léger (1 point)",
// "sexe à préciser"... Under a score set the normal class reads
// "normal (0 point)".
std::string_view QtcClassLabel(const QtcClass &cls, bool scored = false);
// ASCII key of a class for column names: "normal", "limite", "allonge",
// "allonge_2", "limite_court", "court_1", "sexe_a_preciser"...
std::string_view QtcClassKey(const QtcClass &cls);

// The QT dispersion landmark: pathological above 70 ms.
inline constexpr int kDispersionLandmarkMs = 70;

enum class DispersionClass
{
    Normal,       // 0 to 70 ms
    Pathological, // > 70 ms
    Negative,     // < 0: the shortest QT entered is longer than the longest
};

// Class of a QT dispersion as displayed (integer ms).
DispersionClass ClassifyDispersion(int dispersionMs);
// "normale", "pathologique (> 70 ms)", "négative (QT min > QT max)".
std::string_view DispersionClassLabel(DispersionClass cls);

} // namespace tolvenar::calc
