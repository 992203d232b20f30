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

// Rows as published; the comparison signs matter at the threshold itself.
constexpr std::array<QtcRow, 1> kSchwartz1985 = {{
    {440, C::Above, S::Both, K::Long},
}};

// The 450 ms point is for men only: a woman at 450 to 459 ms scores no QTc
// point under this score.
constexpr std::array<QtcRow, 3> kSchwartz1993 = {{
    {450, C::AtLeast, S::Male, K::Long, D::Mild, 1},
    {460, C::AtLeast, S::Both, K::Long, D::Moderate, 2},
    {480, C::AtLeast, S::Both, K::Long, D::Severe, 3},
}};

constexpr std::array<QtcRow, 3> kIchE14 = {{
    {450, C::Above, S::Both, K::Long, D::Mild},
    {480, C::Above, S::Both, K::Long, D::Moderate},
    {500, C::Above, S::Both, K::Long, D::Severe},
}};

constexpr std::array<QtcRow, 3> kEsc2005 = {{
    {440, C::Above, S::Male, K::Long},
    {460, C::Above, S::Female, K::Long},
    {300, C::Below, S::Both, K::Short},
}};

// Borderline 430-450 (men) and 450-470 (women) include both ends; prolonged
// starts above the upper end.
constexpr std::array<QtcRow, 4> kGoldenberg2006 = {{
    {430, C::AtLeast, S::Male, K::BorderlineLong},
    {450, C::Above, S::Male, K::Long},
    {450, C::AtLeast, S::Female, K::BorderlineLong},
    {470, C::Above, S::Female, K::Long},
}};

constexpr std::array<QtcRow, 3> kAha2009 = {{
    {450, C::AtLeast, S::Male, K::Long},
    {460, C::AtLeast, S::Female, K::Long},
    {390, C::AtMost, S::Both, K::Short},
}};

constexpr std::array<QtcRow, 3> kGollob2011 = {{
    {370, C::Below, S::Both, K::Short, D::Mild, 1},
    {350, C::Below, S::Both, K::Short, D::Moderate, 2},
    {330, C::Below, S::Both, K::Short, D::Severe, 3},
}};

constexpr std::array<QtcRow, 2> kMazzanti2014 = {{
    {360, C::AtMost, S::Both, K::BorderlineShort},
    {340, C::AtMost, S::Both, K::Short},
}};

// The landmarks of the program's own formula window and help.
constexpr std::array<QtcRow, 3> kTolvenar = {{
    {440, C::Above, S::Male, K::Long},
    {460, C::Above, S::Female, K::Long},
    {350, C::Below, S::Both, K::Short},
}};

const std::array<QtcCriteriaSet, 9> kSets = {{
    {"schwartz1985", "Schwartz 1985",
     "Schwartz PJ. Idiopathic long QT syndrome: progress and questions. Am Heart J. "
     "1985;109(2):399-411. doi:10.1016/0002-8703(85)90626-X",
     "", kSchwartz1985},
    {"schwartz1993", "Schwartz 1993 (score du QT long)",
     "Schwartz PJ, Moss AJ, Vincent GM, Crampton RS. Diagnostic criteria for the long QT "
     "syndrome. An update. Circulation. 1993;88(2):782-784. doi:10.1161/01.CIR.88.2.782",
     "Le point donn\u00e9 \u00e0 450 ms ne vaut que chez l'homme : chez la femme, un QTc de "
     "450 \u00e0 459 ms ne donne aucun point.",
     kSchwartz1993, true},
    {"ich-e14", "ICH E14 / FDA 2005",
     "ICH E14, Clinical Evaluation of QT/QTc Interval Prolongation and Proarrhythmic Potential "
     "for Non-Antiarrhythmic Drugs, 2005",
     "Cat\u00e9gories des essais de m\u00e9dicaments, les m\u00eames pour les deux sexes.",
     kIchE14},
    {"esc2005", "ESC 2005 (d\u00e9pistage des athl\u00e8tes)",
     "Corrado D, Pelliccia A, Bj\u00f8rnstad HH, et al. Eur Heart J. 2005;26(5):516-524. "
     "doi:10.1093/eurheartj/ehi108",
     "", kEsc2005},
    {"goldenberg2006", "Goldenberg 2006 (adultes)",
     "Goldenberg I, Moss AJ, Zareba W. QT interval: how to measure it and what is \"normal\". "
     "J Cardiovasc Electrophysiol. 2006;17(3):333-336. doi:10.1111/j.1540-8167.2006.00408.x",
     "Seuils de l'adulte (plus de 15 ans) : le programme ne conna\u00eet pas l'\u00e2ge. Chez "
     "l'enfant de 1 \u00e0 15 ans, les auteurs donnent limite de 440 \u00e0 460 ms et "
     "allong\u00e9 au-del\u00e0 de 460 ms.",
     kGoldenberg2006},
    {"aha2009", "AHA/ACCF/HRS 2009",
     "Rautaharju PM, Surawicz B, Gettes LS. AHA/ACCF/HRS recommendations for the "
     "standardization and interpretation of the electrocardiogram, part IV. J Am Coll Cardiol. "
     "2009;53(11):982-991. doi:10.1016/j.jacc.2008.12.014",
     "", kAha2009},
    {"gollob2011", "Gollob 2011 (score du QT court)",
     "Gollob MH, Redpath CJ, Roberts JD. The short QT syndrome. J Am Coll Cardiol. "
     "2011;57(7):802-812. doi:10.1016/j.jacc.2010.09.048",
     "", kGollob2011, true},
    {"mazzanti2014", "Mazzanti 2014 (QT court)",
     "Mazzanti A, Kanthan A, Monteforte N, et al. Novel insight into the natural history of "
     "short QT syndrome. J Am Coll Cardiol. 2014;63(13):1300-1308. "
     "doi:10.1016/j.jacc.2013.09.078",
     "", kMazzanti2014},
    {"tolvenar", "Rep\u00e8res Tolvenar",
     "Rep\u00e8res de la fen\u00eatre des formules de Tolvenar : QTc long > 440 ms chez "
     "l'homme, > 460 ms chez la femme ; QTc court < 350 ms ; dispersion du QT pathologique "
     "au-del\u00e0 de 70 ms.",
     "", kTolvenar},
}};

constexpr std::size_t kDefaultSet = 5; // AHA/ACCF/HRS 2009

// Borderline ranks below any graded row of the same side.
int Severity(const QtcRow &row)
{
    const bool borderline = row.kind == K::BorderlineLong || row.kind == K::BorderlineShort;
    return (borderline ? 0 : 1) * 4 + static_cast<int>(row.degree);
}

QtcClass ClassifyForSex(const QtcCriteriaSet &set, int qtcMs, QtcSex sex)
{
    const QtcRow *worst = nullptr;
    for (const QtcRow &row : set.rows) {
        if (!QtcRowAppliesTo(row, sex) || !QtcRowHolds(row, qtcMs))
            continue;
        if (!worst || Severity(row) > Severity(*worst))
            worst = &row;
    }
    if (!worst)
        return {};
    return {worst->kind, worst->degree, worst->points};
}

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
    return false;
}

bool QtcRowAppliesTo(const QtcRow &row, QtcSex sex)
{
    switch (row.sex) {
    case S::Both:
        return true;
    case S::Male:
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

std::string DescribeQtcRow(const QtcRow &row)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, row.thresholdMs).ptr;
    std::string text(SexWord(row.sex));
    text += QtcComparisonSign(row.comparison);
    text += ' ';
    text.append(digits, end);
    text += " ms : ";
    text += QtcClassLabel({row.kind, row.degree, row.points});
    return text;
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
    for (const QtcCriteriaSet &set : kSets) {
        if (set.shortName == shortName)
            return &set;
    }
    return nullptr;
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
    if (sex != QtcSex::Unspecified)
        return ClassifyForSex(set, qtcMs, sex);
    const QtcClass male = ClassifyForSex(set, qtcMs, QtcSex::Male);
    if (male == ClassifyForSex(set, qtcMs, QtcSex::Female))
        return male;
    return {K::NeedsSex, D::None, 0};
}

std::string_view QtcClassLabel(const QtcClass &cls, bool scored)
{
    // [side][degree][with points]
    static constexpr std::string_view kLong[4][2] = {
        {"allong\u00e9", "allong\u00e9"},
        {"allong\u00e9 l\u00e9ger", "allong\u00e9 l\u00e9ger (1 point)"},
        {"allong\u00e9 mod\u00e9r\u00e9", "allong\u00e9 mod\u00e9r\u00e9 (2 points)"},
        {"allong\u00e9 s\u00e9v\u00e8re", "allong\u00e9 s\u00e9v\u00e8re (3 points)"},
    };
    static constexpr std::string_view kShort[4][2] = {
        {"court", "court"},
        {"court l\u00e9ger", "court l\u00e9ger (1 point)"},
        {"court mod\u00e9r\u00e9", "court mod\u00e9r\u00e9 (2 points)"},
        {"court s\u00e9v\u00e8re", "court s\u00e9v\u00e8re (3 points)"},
    };
    const int degree = static_cast<int>(cls.degree);
    const int withPoints = cls.points > 0 ? 1 : 0;
    switch (cls.kind) {
    case K::Normal:
        return scored ? "normal (0 point)" : "normal";
    case K::BorderlineLong:
        return "limite";
    case K::Long:
        return kLong[degree][withPoints];
    case K::BorderlineShort:
        return "limite (court)";
    case K::Short:
        return kShort[degree][withPoints];
    case K::NeedsSex:
        return "sexe \u00e0 pr\u00e9ciser";
    }
    return "";
}

std::string_view QtcClassKey(const QtcClass &cls)
{
    static constexpr std::string_view kLong[4] = {"allonge", "allonge_1", "allonge_2", "allonge_3"};
    static constexpr std::string_view kShort[4] = {"court", "court_1", "court_2", "court_3"};
    const int degree = static_cast<int>(cls.degree);
    switch (cls.kind) {
    case K::Normal:
        return "normal";
    case K::BorderlineLong:
        return "limite";
    case K::Long:
        return kLong[degree];
    case K::BorderlineShort:
        return "limite_court";
    case K::Short:
        return kShort[degree];
    case K::NeedsSex:
        return "sexe_a_preciser";
    }
    return "";
}

DispersionClass ClassifyDispersion(int dispersionMs)
{
    if (dispersionMs < 0)
        return DispersionClass::Negative;
    return dispersionMs > kDispersionLandmarkMs ? DispersionClass::Pathological
                                                : DispersionClass::Normal;
}

std::string_view DispersionClassLabel(DispersionClass cls)
{
    switch (cls) {
    case DispersionClass::Normal:
        return "normale";
    case DispersionClass::Pathological:
        return "pathologique (> 70 ms)";
    case DispersionClass::Negative:
        return "n\u00e9gative (QT min > QT max)";
    }
    return "";
}

} // namespace tolvenar::calc
