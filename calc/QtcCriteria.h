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
// Each set was written for one correction (its `formulas`): its rows are
// applied to that formula's QTc first, and to the other formulas only as a
// cross-check, never as a count of votes. A QTc outside 200 to 800 ms is not
// physiological and is not classified. A class is an orientation, never a
// diagnosis.

#include "calc/QTCalculation.h"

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

// The kind of a class.
enum class QtcKind
{
    Normal,
    BorderlineLong, // Goldenberg's borderline
    Long,
    // ESC 2015's 341 to 360 ms: short only with a mutation, a family history
    // or a survived VT/VF, which the program cannot know.
    ConditionalShort,
    Short,
    NeedsSex,    // the rows depend on the sex, none is chosen, and the sexes disagree
    Implausible, // outside kPlausibleLowMs..kPlausibleHighMs: not classified
};

// A QTc outside this range (in ms, both ends included in it) is not
// physiological: no set classifies it.
inline constexpr int kPlausibleLowMs = 200;
inline constexpr int kPlausibleHighMs = 800;

// The rank of a row among the rows of its side (a score's points, a drug
// trial's categories); None for sets whose rows are not ranked. A rank, not a
// grade: no publication here names "mild" or "severe".
enum class QtcDegree
{
    None,
    First,
    Second,
    Third,
};

// How a set's classes read: as classes ("allongé"), as a score's points
// ("2 points") or as a drug trial's categories ("catégorie > 480 ms").
enum class QtcLabelling
{
    Classes,
    Points,
    Categories,
};

// One row of a set.
struct QtcRow
{
    int thresholdMs; // in ms
    QtcComparison comparison;
    QtcRowSex sex;
    QtcKind kind;                       // BorderlineLong, Long, BorderlineShort or Short
    QtcDegree degree = QtcDegree::None; // rank among the set's points or categories
    int points = 0;                     // score points where the set is a score, else 0
};

// True when `qtcMs` (in ms) satisfies the row's comparison with its threshold.
bool QtcRowHolds(const QtcRow &row, int qtcMs);
// True when the row is for `sex` (Both applies to every sex, Unspecified included).
bool QtcRowAppliesTo(const QtcRow &row, QtcSex sex);

// The comparison sign as shown: ">", "≥", "<", "≤" (UTF-8).
std::string_view QtcComparisonSign(QtcComparison comparison);

// A published set of cut-offs.
struct QtcCriteriaSet
{
    std::string_view shortName; // command-line name: "aha2009", "schwartz1993", ...
    std::string_view title;     // French title: "AHA/ACCF/HRS 2009"
    std::string_view reference; // full bibliographic reference
    std::string_view caveat;    // French note on how the set is applied here; may be empty
    std::span<const QtcRow> rows;
    QtcLabelling labelling = QtcLabelling::Classes;
    // The correction the set was written for, the lead one first; empty for
    // the program's own landmarks, which name none.
    std::span<const QTField> formulas = {};
    // A French note on the formula, where the publication gives one.
    std::string_view formulaNote = {};
};

// One row in French, e.g. "hommes ≥ 450 ms : 1 point" (Schwartz 1993).
std::string DescribeQtcRow(const QtcRow &row, const QtcCriteriaSet &set);

// Every set, in the order they are offered: by year, the program's own
// landmarks ("Repères Tolvenar") last.
std::span<const QtcCriteriaSet> QtcCriteriaSets();
// The default set, AHA/ACCF/HRS 2009.
const QtcCriteriaSet &DefaultQtcCriteriaSet();
// The set of a short name (exact, lower case); nullptr for any other name.
const QtcCriteriaSet *FindQtcCriteriaSet(std::string_view shortName);
// The set a former short name now stands for ("mazzanti2014": its cut-offs
// were the 2015 ESC guideline's); nullptr when `shortName` is no such name.
const QtcCriteriaSet *FindRenamedQtcCriteriaSet(std::string_view shortName);
// True when some row of the set is for one sex only.
bool QtcSetNeedsSex(const QtcCriteriaSet &set);

// The class of one QTc under a set.
struct QtcClass
{
    QtcKind kind = QtcKind::Normal;
    QtcDegree degree = QtcDegree::None;
    int points = 0;     // score points of the row, 0 for normal and for sets without points
    int categoryMs = 0; // a category's threshold (ICH E14), 0 elsewhere

    bool operator==(const QtcClass &) const = default;
};

// The class a row gives.
QtcClass QtcClassOfRow(const QtcRow &row, const QtcCriteriaSet &set);

// Classifies a QTc as displayed (integer ms) under `set` for `sex`.
QtcClass ClassifyQtc(const QtcCriteriaSet &set, int qtcMs, QtcSex sex);

// French label of a class under its set: "normal", "limite", "allongé",
// "court", "2 points" and "0 point" (scores), "catégorie > 480 ms" and
// "aucune catégorie" (ICH E14), "court si mutation, antécédent familial ou
// arrêt cardiaque ressuscité" (ESC 2015), "sexe à préciser", "hors plage
// physiologique : non classé".
std::string QtcClassLabel(const QtcClass &cls, const QtcCriteriaSet &set);
// ASCII key of a class for column names: "normal", "limite", "allonge",
// "court", "points_2", "categorie_480", "sans_categorie", "court_si_contexte",
// "sexe_a_preciser", "non_classe".
std::string QtcClassKey(const QtcClass &cls, const QtcCriteriaSet &set);

// Where a heart rate stands for Bazett's correction: it over-corrects above
// about 90 beats/min and under-corrects below about 60.
enum class BazettRateBand
{
    Within, // 60 to 90 beats/min
    Slow,   // below 60
    Fast,   // above 90
};
BazettRateBand BazettRateBandOf(int heartRate);

// The QT dispersion landmark, 70 ms: normal values reach about that, only
// about 100 ms or more may matter.
inline constexpr int kDispersionLandmarkMs = 70;

enum class DispersionClass
{
    WithinLandmark, // 0 to 70 ms
    AboveLandmark,  // > 70 ms
    Negative,       // < 0: the shortest QT entered is longer than the longest
};

// Class of a QT dispersion as displayed (integer ms).
DispersionClass ClassifyDispersion(int dispersionMs);
// "normale", "au-delà du repère de 70 ms", "négative (QT min > QT max)".
std::string_view DispersionClassLabel(DispersionClass cls);

} // namespace tolvenar::calc
