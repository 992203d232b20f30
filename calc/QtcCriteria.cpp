// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtcCriteria.h"

#include <array>
#include <charconv>

namespace tolvenar::calc {

namespace {

using C = QtcComparison;
using S = QtcRowSex;
using K = QtcKind;
using D = QtcDegree;
using L = QtcLabelling;

// Rows as published; the comparison signs matter at the threshold itself.
constexpr std::array<QtcRow, 1> kSchwartz1985 = {{
    {440, C::Above, S::Both, K::Long},
}};

// The 450 ms point is for men only: a woman at 450 to 459 ms scores no QTc
// point under this score.
constexpr std::array<QtcRow, 3> kSchwartz1993 = {{
    {450, C::AtLeast, S::Male, K::Long, D::First, 1},
    {460, C::AtLeast, S::Both, K::Long, D::Second, 2},
    {480, C::AtLeast, S::Both, K::Long, D::Third, 3},
}};

// The rows nest: a QTc of 490 ms satisfies both > 450 and > 480, and the degree lets Severity
// settle on the second. No points are given; under the Categories labelling the threshold itself
// identifies the class, so 490 ms reads as the > 480 category.
constexpr std::array<QtcRow, 3> kIchE14 = {{
    {450, C::Above, S::Both, K::Long, D::First},
    {480, C::Above, S::Both, K::Long, D::Second},
    {500, C::Above, S::Both, K::Long, D::Third},
}};

// No short row: none could be confirmed in the publication's table.
constexpr std::array<QtcRow, 2> kEsc2005 = {{
    {440, C::Above, S::Male, K::Long},
    {460, C::Above, S::Female, K::Long},
}};

// Borderline 430-450 (men) and 450-470 (women) include both ends; prolonged
// starts above the upper end.
constexpr std::array<QtcRow, 4> kGoldenberg2006 = {{
    {430, C::AtLeast, S::Male, K::BorderlineLong},
    {450, C::Above, S::Male, K::Long},
    {450, C::AtLeast, S::Female, K::BorderlineLong},
    {470, C::Above, S::Female, K::Long},
}};

// Each sex has a single long row, while the short row serves both. All three ends are inclusive:
// for a man 390 ms is short, 391 to 449 ms matches no row and is normal, and 450 ms is long.
constexpr std::array<QtcRow, 3> kAha2009 = {{
    {450, C::AtLeast, S::Male, K::Long},
    {460, C::AtLeast, S::Female, K::Long},
    {390, C::AtMost, S::Both, K::Short},
}};

// The score nests downwards: 345 ms is below 370 and 350 and takes the 2 points of the more severe
// row, not the sum of the two. The ends are exclusive, so exactly 350 ms satisfies only the first
// row and scores 1 point.
constexpr std::array<QtcRow, 3> kGollob2011 = {{
    {370, C::Below, S::Both, K::Short, D::First, 1},
    {350, C::Below, S::Both, K::Short, D::Second, 2},
    {330, C::Below, S::Both, K::Short, D::Third, 3},
}};

// At 340 ms and below both rows hold, and the plain short row wins because Severity ranks the
// conditional one lower. From 341 to 360 ms only the conditional row is left.
constexpr std::array<QtcRow, 2> kEsc2015 = {{
    {360, C::AtMost, S::Both, K::ConditionalShort},
    {340, C::AtMost, S::Both, K::Short},
}};

// The landmarks of the program's own formula window and help.
constexpr std::array<QtcRow, 3> kTolvenar = {{
    {440, C::Above, S::Male, K::Long},
    {460, C::Above, S::Female, K::Long},
    {350, C::Below, S::Both, K::Short},
}};

using F = QTField;
// The sets keep only spans over these formula lists and over the row tables, so the arrays must
// outlive kSets; at namespace scope they last as long as the program.
constexpr std::array<QTField, 1> kBazett = {F::EDITBAZETT};
// The order carries meaning: the lead correction of a set stands first.
constexpr std::array<QTField, 2> kFridericiaThenBazett = {F::EDITFRIDERICIA, F::EDITBAZETT};
// Framingham's linear correction is Sagie's.
constexpr std::array<QTField, 2> kLinear = {F::EDITSAGIE, F::EDITHODGES};

// The order here is the order offered to the user, and kDefaultSet indexes into it. Each short
// name is a lookup key and has to stay unique, since the search stops at the first match. Fields
// left out at the end of an entry take their defaults, which is how the last set names no formula.
const std::array<QtcCriteriaSet, 9> kSets = {{
    {"schwartz1985", "Schwartz 1985",
     "Schwartz PJ. Idiopathic long QT syndrome: progress and questions. Am Heart J. "
     "1985;109(2):399-411. doi:10.1016/0002-8703(85)90626-X",
     "", kSchwartz1985, L::Classes, kBazett},
    {"schwartz1993", "Schwartz 1993 (score du QT long)",
     "Schwartz PJ, Moss AJ, Vincent GM, Crampton RS. Diagnostic criteria for the long QT "
     "syndrome. An update. Circulation. 1993;88(2):782-784. doi:10.1161/01.CIR.88.2.782",
     "Un item d'un score qui compte aussi l'histoire et d'autres signes de l'ECG. Le point "
     "donn\u00e9 \u00e0 450 ms ne vaut que chez l'homme : chez la femme, un QTc de 450 \u00e0 "
     "459 ms ne donne aucun point.",
     kSchwartz1993, L::Points, kBazett,
     "le score compte le QTc de Bazett, hors m\u00e9dicament allongeant le QT"},
    {"ich-e14", "ICH E14 / FDA 2005",
     "ICH E14, Clinical Evaluation of QT/QTc Interval Prolongation and Proarrhythmic Potential "
     "for Non-Antiarrhythmic Drugs, 2005",
     "Cat\u00e9gories des essais de m\u00e9dicaments, les m\u00eames pour les deux sexes ; "
     "l'autre mesure par cat\u00e9gories est la variation depuis l'\u00e9tat de base "
     "(> 30 et > 60 ms).",
     kIchE14, L::Categories, kFridericiaThenBazett},
    {"esc2005", "ESC 2005 (d\u00e9pistage des athl\u00e8tes)",
     "Corrado D, Pelliccia A, Bj\u00f8rnstad HH, et al. Eur Heart J. 2005;26(5):516-524. "
     "doi:10.1093/eurheartj/ehi108",
     "Aucune ligne pour le QT court : aucune n'a pu être confirmée dans la table de "
     "la publication.",
     kEsc2005, L::Classes, kBazett},
    {"goldenberg2006", "Goldenberg 2006 (adultes)",
     "Goldenberg I, Moss AJ, Zareba W. QT interval: how to measure it and what is \"normal\". "
     "J Cardiovasc Electrophysiol. 2006;17(3):333-336. doi:10.1111/j.1540-8167.2006.00408.x",
     "Seuils de l'adulte (plus de 15 ans) : le programme ne conna\u00eet pas l'\u00e2ge. Chez "
     "l'enfant de 1 \u00e0 15 ans, les auteurs donnent limite de 440 \u00e0 460 ms et "
     "allong\u00e9 au-del\u00e0 de 460 ms.",
     kGoldenberg2006, L::Classes, kBazett},
    {"aha2009", "AHA/ACCF/HRS 2009",
     "Rautaharju PM, Surawicz B, Gettes LS. AHA/ACCF/HRS recommendations for the "
     "standardization and interpretation of the electrocardiogram, part IV. J Am Coll Cardiol. "
     "2009;53(11):982-991. doi:10.1016/j.jacc.2008.12.014",
     "", kAha2009, L::Classes, kLinear,
     "une correction par r\u00e9gression lin\u00e9aire plut\u00f4t que Bazett"},
    {"gollob2011", "Gollob 2011 (score du QT court)",
     "Gollob MH, Redpath CJ, Roberts JD. The short QT syndrome. J Am Coll Cardiol. "
     "2011;57(7):802-812. doi:10.1016/j.jacc.2010.09.048",
     "Un item d'un score qui compte aussi l'histoire, le g\u00e9notype et le J-Tpeak.", kGollob2011,
     L::Points, kBazett},
    {"esc2015", "ESC 2015 (QT court)",
     "Priori SG, Blomstr\u00f6m-Lundqvist C, Mazzanti A, et al. 2015 ESC Guidelines for the "
     "management of patients with ventricular arrhythmias and the prevention of sudden cardiac "
     "death. Eur Heart J. 2015;36(41):2793-2867. doi:10.1093/eurheartj/ehv316",
     "De 341 \u00e0 360 ms, court seulement avec une mutation confirm\u00e9e, un "
     "ant\u00e9c\u00e9dent familial ou une TV/FV surv\u00e9cue, que le programme ne peut pas "
     "conna\u00eetre.",
     kEsc2015, L::Classes, kBazett},
    {"tolvenar", "Rep\u00e8res Tolvenar",
     "Rep\u00e8res de la fen\u00eatre des formules de Tolvenar : QTc long > 440 ms chez "
     "l'homme, > 460 ms chez la femme ; QTc court < 350 ms ; dispersion du QT au-del\u00e0 du "
     "rep\u00e8re de 70 ms.",
     "", kTolvenar, L::Classes},
}};

// A zero-based position in kSets: inserting, removing or moving a set ahead of this one means
// changing the number too.
constexpr std::size_t kDefaultSet = 5; // AHA/ACCF/HRS 2009

// Borderline and conditional rows rank below any other row of their side.
int Severity(const QtcRow &row)
{
    // The factor 4 exceeds the highest degree (3), so the kind outweighs the degree. A borderline
    // row without a degree gives 0, a plain long or short row 4, and a third-degree row 7.
    const bool borderline = row.kind == K::BorderlineLong || row.kind == K::ConditionalShort;
    return (borderline ? 0 : 1) * 4 + static_cast<int>(row.degree);
}

// Expects Male or Female. ClassifyQtc deals with an unspecified sex and with implausible values
// before calling it.
QtcClass ClassifyForSex(const QtcCriteriaSet &set, int qtcMs, QtcSex sex)
{
    const QtcRow *worst = nullptr;
    for (const QtcRow &row : set.rows) {
        if (!QtcRowAppliesTo(row, sex) || !QtcRowHolds(row, qtcMs))
            continue;
        // The strict comparison keeps the first listed row on a tie. Goldenberg's rows for a man
        // at 455 ms show the ranking: borderline scores 0, long scores 4, so long replaces it.
        if (!worst || Severity(row) > Severity(*worst))
            worst = &row;
    }
    // No row holds: the default QtcClass is Normal, with no degree, points or category.
    if (!worst)
        return {};
    return QtcClassOfRow(*worst, set);
}

std::string IntText(int value)
{
    // A 32-bit int needs at most 11 characters with its sign, so the conversion cannot run out of
    // room. to_chars writes no terminator; the returned end pointer gives the string its length.
    char digits[16];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The word carries its own trailing space, so DescribeQtcRow can put the sign right after it and a
// row for both sexes starts without a blank.
std::string_view SexWord(QtcRowSex sex)
{
    switch (sex) {
    case S::Male:
        return "hommes ";
    case S::Female:
        return "femmes ";
    case S::Both:
        break;
    }
    return "";
}

} // namespace

QtcSex QtcSexFromItemText(std::string_view sexItemText)
{
    if (sexItemText == "Masculin")
        return QtcSex::Male;
    if (sexItemText == "F\u00e9minin")
        return QtcSex::Female;
    return QtcSex::Unspecified;
}

bool QtcRowHolds(const QtcRow &row, int qtcMs)
{
    switch (row.comparison) {
    case C::Above:
        return qtcMs > row.thresholdMs;
    case C::AtLeast:
        return qtcMs >= row.thresholdMs;
    case C::Below:
        return qtcMs < row.thresholdMs;
    case C::AtMost:
        return qtcMs <= row.thresholdMs;
    }
    // Reached only if the comparison is none of the enumerators; such a row never holds.
    return false;
}

bool QtcRowAppliesTo(const QtcRow &row, QtcSex sex)
{
    switch (row.sex) {
    case S::Both:
        return true;
    case S::Male:
        // An unspecified sex fails this test and the female one, so it would see only the shared
        // rows. That is why ClassifyQtc tries both sexes instead of passing Unspecified on.
        return sex == QtcSex::Male;
    case S::Female:
        return sex == QtcSex::Female;
    }
    return false;
}

std::string_view QtcComparisonSign(QtcComparison comparison)
{
    switch (comparison) {
    case C::Above:
        return ">";
    case C::AtLeast:
        return "\u2265";
    case C::Below:
        return "<";
    case C::AtMost:
        return "\u2264";
    }
    return "";
}

std::string DescribeQtcRow(const QtcRow &row, const QtcCriteriaSet &set)
{
    // The class is built first because a non-zero category tells that its label already contains
    // the threshold. That path writes no sex word, which suits ICH E14, whose rows are all for
    // both sexes.
    const QtcClass cls = QtcClassOfRow(row, set);
    // A category is named by its own row: "catégorie > 450 ms" says it all.
    if (cls.categoryMs != 0)
        return QtcClassLabel(cls, set);
    // The parts add up to, for Gollob's second row, "< 350 ms : 2 points".
    std::string text(SexWord(row.sex));
    text += QtcComparisonSign(row.comparison);
    text += ' ';
    text += IntText(row.thresholdMs);
    text += " ms : ";
    text += QtcClassLabel(cls, set);
    return text;
}

QtcClass QtcClassOfRow(const QtcRow &row, const QtcCriteriaSet &set)
{
    // Besides holding the threshold, a non-zero value marks the class as a category for
    // DescribeQtcRow, so it stays 0 under the other labellings.
    const int category = set.labelling == L::Categories ? row.thresholdMs : 0;
    return {row.kind, row.degree, row.points, category};
}

std::span<const QtcCriteriaSet> QtcCriteriaSets()
{
    return kSets;
}

const QtcCriteriaSet &DefaultQtcCriteriaSet()
{
    return kSets[kDefaultSet];
}

const QtcCriteriaSet *FindQtcCriteriaSet(std::string_view shortName)
{
    // The pointer returned refers to the entry in kSets itself and stays valid for the whole run.
    for (const QtcCriteriaSet &set : kSets) {
        if (set.shortName == shortName)
            return &set;
    }
    return nullptr;
}

const QtcCriteriaSet *FindRenamedQtcCriteriaSet(std::string_view shortName)
{
    // Former names are kept out of FindQtcCriteriaSet, so a caller can tell a renamed set from a
    // current one. The result is the same entry the current name finds.
    return shortName == "mazzanti2014" ? FindQtcCriteriaSet("esc2015") : nullptr;
}

bool QtcSetNeedsSex(const QtcCriteriaSet &set)
{
    for (const QtcRow &row : set.rows) {
        if (row.sex != S::Both)
            return true;
    }
    return false;
}

QtcClass ClassifyQtc(const QtcCriteriaSet &set, int qtcMs, QtcSex sex)
{
    // Checked before any row, otherwise 150 ms would satisfy the short rows and be reported as
    // short. 200 and 800 themselves are classified.
    if (qtcMs < kPlausibleLowMs || qtcMs > kPlausibleHighMs)
        return {K::Implausible};
    if (sex != QtcSex::Unspecified)
        return ClassifyForSex(set, qtcMs, sex);
    // Under AHA 2009, 465 ms is long for both sexes and 380 ms short for both, so no sex is
    // needed; 455 ms is long for a man but normal for a woman, and gives NeedsSex.
    const QtcClass male = ClassifyForSex(set, qtcMs, QtcSex::Male);
    // Equality covers kind, degree, points and category, so two sexes with the same kind but
    // different points still count as a disagreement.
    if (male == ClassifyForSex(set, qtcMs, QtcSex::Female))
        return male;
    return {K::NeedsSex};
}

std::string QtcClassLabel(const QtcClass &cls, const QtcCriteriaSet &set)
{
    // These kinds read the same under every set and must be settled before the labelling is looked
    // at: an unclassified value has 0 points and would otherwise read "0 point" under a score.
    switch (cls.kind) {
    case K::NeedsSex:
        return "sexe \u00e0 pr\u00e9ciser";
    case K::Implausible:
        return "hors plage physiologique : non class\u00e9";
    case K::ConditionalShort:
        return "court si mutation, ant\u00e9c\u00e9dent familial ou arr\u00eat cardiaque "
               "ressuscit\u00e9";
    default:
        break;
    }
    // French keeps the singular for 0 and 1, so the plural starts at 2.
    if (set.labelling == L::Points)
        return cls.points == 0 ? "0 point"
                               : IntText(cls.points) + (cls.points > 1 ? " points" : " point");
    if (set.labelling == L::Categories) {
        // A normal class has a category of 0, which would otherwise print as "> 0 ms".
        if (cls.kind == K::Normal)
            return "aucune cat\u00e9gorie";
        return "cat\u00e9gorie > " + IntText(cls.categoryMs) + " ms";
    }
    switch (cls.kind) {
    case K::Normal:
        return "normal";
    case K::BorderlineLong:
        return "limite";
    case K::Long:
        return "allong\u00e9";
    case K::Short:
        return "court";
    default:
        break;
    }
    return "";
}

std::string QtcClassKey(const QtcClass &cls, const QtcCriteriaSet &set)
{
    // Follows the same order as QtcClassLabel, for the same reason: NeedsSex and Implausible would
    // otherwise become "points_0" under a score.
    switch (cls.kind) {
    case K::NeedsSex:
        return "sexe_a_preciser";
    case K::Implausible:
        return "non_classe";
    case K::ConditionalShort:
        return "court_si_contexte";
    default:
        break;
    }
    // Normal needs no case of its own here, as its 0 points give "points_0".
    if (set.labelling == L::Points)
        return "points_" + IntText(cls.points);
    if (set.labelling == L::Categories)
        return cls.kind == K::Normal ? "sans_categorie" : "categorie_" + IntText(cls.categoryMs);
    switch (cls.kind) {
    case K::Normal:
        return "normal";
    case K::BorderlineLong:
        return "limite";
    case K::Long:
        return "allonge";
    case K::Short:
        return "court";
    default:
        break;
    }
    return "";
}

BazettRateBand BazettRateBandOf(int heartRate)
{
    // Both ends belong to the middle band: 60 and 90 are Within, 59 is Slow and 91 is Fast.
    if (heartRate < 60)
        return BazettRateBand::Slow;
    return heartRate > 90 ? BazettRateBand::Fast : BazettRateBand::Within;
}

DispersionClass ClassifyDispersion(int dispersionMs)
{
    // Tested first, since a negative value is also below the landmark and would pass for a normal
    // dispersion. Exactly 70 ms is still within it.
    if (dispersionMs < 0)
        return DispersionClass::Negative;
    return dispersionMs > kDispersionLandmarkMs ? DispersionClass::AboveLandmark
                                                : DispersionClass::WithinLandmark;
}

std::string_view DispersionClassLabel(DispersionClass cls)
{
    switch (cls) {
    case DispersionClass::WithinLandmark:
        return "normale";
    case DispersionClass::AboveLandmark:
        // The 70 is spelled out in the text and does not follow kDispersionLandmarkMs; the two
        // have to be changed together.
        return "au-del\u00e0 du rep\u00e8re de 70 ms";
    case DispersionClass::Negative:
        return "n\u00e9gative (QT min > QT max)";
    }
    return "";
}

} // namespace tolvenar::calc
