// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormulesCaptions.h"

#include <array>

namespace tolvenar::ui {

namespace {

using C = FormuleCaption::Color;
using K = FormuleCaption::Kind;
using V = FormuleCaption::Variant;

// clang-format off
constexpr std::array kCaptions = {
    FormuleCaption{0, "Titre1", 0, 0, 265, 21, C::Heading, K::Plain, V::None, "Calcul de l' intervalle QT corrigé "},
    FormuleCaption{0, "NomADAMS", 0, 32, 169, 18, C::Black, K::Plain, V::None, "Formule d' ADAMS"},
    FormuleCaption{0, "FormuleADAMS", 248, 32, 425, 18, C::Black, K::Plain, V::Male, "QTc = QT maximal + 0,1536 x ( 1000 - intervalle RR )"},
    FormuleCaption{0, "FormuleADAMSF", 248, 32, 425, 18, C::Black, K::Plain, V::Female, "QTc = QT maximal + 0,1259 x ( 1000 - intervalle RR )"},
    FormuleCaption{0, "NomARROWOOD", 0, 56, 225, 18, C::Black, K::Plain, V::None, "Formule d' ARROWOOD"},
    FormuleCaption{0, "FormuleARROWOOD", 248, 56, 457, 18, C::Black, K::Markup, V::None, "QTc = QT maximal + 304 - ( 492 x e $>- 0,008 x fréquence cardiaque $)"},
    FormuleCaption{0, "NomBAZETT", 0, 80, 225, 18, C::Maroon, K::Plain, V::None, "Formule de BAZETT "},
    FormuleCaption{0, "FormuleBAZETT", 248, 80, 345, 18, C::Maroon, K::Markup, V::None, "QTc = QT maximal / intervalle RR $>0,5"},
    FormuleCaption{0, "NomBOUDOLAS", 0, 104, 225, 18, C::Maroon, K::Plain, V::None, "Formule de BOUDOLAS"},
    FormuleCaption{0, "FormuleBOUDOLAS", 248, 104, 345, 18, C::Maroon, K::Markup, V::None, "QTc = QT maximal / intervalle RR $>0,398"},
    FormuleCaption{0, "NomCOBOS", 0, 128, 225, 18, C::Black, K::Plain, V::None, "Formule de COBOS"},
    FormuleCaption{0, "FormuleCOBOS", 248, 128, 369, 18, C::Black, K::Plain, V::None, "QTc = QT maximal / (( 1000 + RR ) / 2 ) x 1000  "},
    FormuleCaption{0, "NomFRIDERICIA", 0, 152, 225, 18, C::Maroon, K::Plain, V::None, "Formule de FRIDERICIA"},
    FormuleCaption{0, "FormuleFRIDERICIA", 248, 152, 345, 18, C::Maroon, K::Markup, V::None, "QTc = QT maximal / intervalle RR $>0,333"},
    FormuleCaption{0, "NomHODGES", 0, 176, 225, 18, C::Black, K::Plain, V::None, "Formule de HODGES"},
    FormuleCaption{0, "FormuleHODGES", 248, 176, 361, 18, C::Black, K::Plain, V::None, "QTc = QT maximal + ( 1,75 x ( fréquence - 60 ))"},
    FormuleCaption{0, "NomKARJALAINEN", 0, 200, 225, 18, C::DarkGreen, K::Plain, V::None, "Formule de KARJALAINEN"},
    FormuleCaption{0, "NomKARJALAINEN60", 0, 224, 225, 18, C::DarkGreen, K::Plain, V::None, "fréquence < 60 bats/min"},
    FormuleCaption{0, "FormuleKARJALAINEN60", 248, 224, 441, 18, C::DarkGreen, K::Plain, V::None, "QTc = QT maximal x 392 / ( 0,116 x ( intervalle  RR ) + 277 )"},
    FormuleCaption{0, "NomKARJALAINEN59", 0, 248, 225, 18, C::DarkGreen, K::Plain, V::None, "fréquence > 59 bats/min"},
    FormuleCaption{0, "FormuleKARJALAINEN59", 248, 248, 441, 18, C::DarkGreen, K::Plain, V::None, "QTc = QT maximal x 392 / ( 0,156 x ( intervalle  RR ) + 236 )"},
    FormuleCaption{0, "NomKARJALAINEN99", 0, 272, 225, 18, C::DarkGreen, K::Plain, V::None, "fréquence > 99 bats/min"},
    FormuleCaption{0, "FormuleKARJALAINEN99", 248, 272, 441, 18, C::DarkGreen, K::Plain, V::None, "QTc = QT maximal x 392 / ( 0,384 x ( intervalle  RR ) + 99 )"},
    FormuleCaption{0, "NomKAWATAKI", 0, 296, 225, 18, C::Maroon, K::Plain, V::None, "Formule de KAWATAKI"},
    FormuleCaption{0, "FormuleKAWATAKI", 248, 296, 345, 18, C::Maroon, K::Markup, V::None, "QTc = QT maximal / intervalle RR $>0,25"},
    FormuleCaption{0, "NomKLINGFIELD", 0, 320, 225, 18, C::Black, K::Plain, V::None, "Formule de KLINGFIELD"},
    FormuleCaption{0, "FormuleKLINGFIELD", 248, 320, 441, 18, C::Black, K::Plain, V::None, "QTc = QT maximal + ( 1,32 x ( fréquence cardiaque - 60 ))"},
    FormuleCaption{0, "NomKOVACS", 0, 344, 225, 18, C::Black, K::Plain, V::None, "Formule de KOVACS"},
    FormuleCaption{0, "FormuleKOVACS", 248, 344, 433, 18, C::Black, K::Plain, V::None, "QTc = QT maximal - 120 + ( 120 / intervalle RR x 1000 )"},
    FormuleCaption{0, "NomLARSEN", 0, 368, 225, 18, C::Black, K::Plain, V::None, "Formule de LARSEN"},
    FormuleCaption{0, "FormuleLARSEN", 248, 368, 433, 18, C::Black, K::Plain, V::None, "QTc = QT maximal + 125 x ( 1 - intervalle RR / 1000 )"},
    FormuleCaption{1, "Titre2", 0, 0, 265, 21, C::Heading, K::Plain, V::None, "Calcul de l' intervalle QT corrigé "},
    FormuleCaption{1, "NomLECOCQ", 0, 32, 225, 18, C::Black, K::Plain, V::None, "Formule de LECOCQ"},
    FormuleCaption{1, "FormuleLECOCQ", 248, 32, 441, 18, C::Black, K::Markup, V::None, "QTc = QT maximal + 17 + ( 704 x e $>- 3,7 x intervalle RR / 1000 $)"},
    FormuleCaption{1, "NomLJUNG", 0, 56, 225, 18, C::Black, K::Plain, V::None, "Formule de LJUNG"},
    FormuleCaption{1, "FormuleLJUNG", 248, 56, 385, 18, C::Black, K::Plain, V::None, "QTc = QT maximal + ( 0,2 x ( 1000 - intervalle RR ))"},
    FormuleCaption{1, "NomMALIK", 0, 80, 225, 18, C::Maroon, K::Plain, V::None, "Formule de MALIK"},
    FormuleCaption{1, "FormuleMALIK", 248, 80, 345, 18, C::Maroon, K::Markup, V::None, "QTc = QT maximal / intervalle RR $>0,37"},
    FormuleCaption{1, "NomMAYEDA", 0, 104, 225, 18, C::Maroon, K::Plain, V::None, "Formule de MAYEDA"},
    FormuleCaption{1, "FormuleMAYEDA", 248, 104, 345, 18, C::Maroon, K::Markup, V::None, "QTc = QT maximal / intervalle RR $>0,604"},
    FormuleCaption{1, "NomRAUTAHARJU", 0, 128, 225, 18, C::Black, K::Plain, V::None, "Formule de RAUTAHARJU"},
    FormuleCaption{1, "FormuleRAUTAHARJU", 248, 128, 433, 18, C::Black, K::Plain, V::None, "QTc = QT maximal + ( 410 - 656 / (1 + fréquence / 100 ))"},
    FormuleCaption{1, "NomRICKARDS", 0, 152, 225, 18, C::Black, K::Plain, V::None, "Formule de RICKARDS"},
    FormuleCaption{1, "FormuleRICKARDS", 248, 152, 369, 18, C::Black, K::Plain, V::None, "QTc = QT maximal + ( 1.87 x ( fréquence - 60 ))"},
    FormuleCaption{1, "NomSAGIE", 0, 176, 225, 18, C::Black, K::Plain, V::None, "Formule de SAGIE"},
    FormuleCaption{1, "FormuleSAGIE", 248, 176, 425, 18, C::Black, K::Plain, V::None, "QTc = QT maximal + ( 0,154 x ( 1000 - intervalle RR ))"},
    FormuleCaption{1, "NomSARMA", 0, 200, 225, 18, C::Black, K::Plain, V::None, "Formule de SARMA"},
    FormuleCaption{1, "FormuleSARMA", 248, 200, 441, 18, C::Black, K::Markup, V::None, "QTc = QT maximal - 44,6 x ( 1 - e $> 2,7 x intervalle RR / 1000 $)"},
    FormuleCaption{1, "NomSCHLAMOWITZ", 0, 224, 225, 18, C::Black, K::Plain, V::None, "Formule de SCHLAMOWITZ"},
    FormuleCaption{1, "FormuleSCHLAMOWITZ", 248, 224, 425, 18, C::Black, K::Plain, V::None, "QTc = QT maximal + ( 0,205 x ( 1000 - intervalle RR ))"},
    FormuleCaption{1, "NomSIMONSON", 0, 248, 225, 18, C::Black, K::Plain, V::None, "Formule de SIMONSON"},
    FormuleCaption{1, "FormuleSIMONSON", 248, 248, 425, 18, C::Black, K::Plain, V::None, "QTc = QT maximal + ( 0,14 x ( 1000 - intervalle RR ))"},
    FormuleCaption{1, "NomTABO", 0, 272, 225, 18, C::Maroon, K::Plain, V::None, "Formule de TABO"},
    FormuleCaption{1, "FormuleTABO", 248, 272, 345, 18, C::Maroon, K::Markup, V::None, "QTc = QT maximal / Intervalle RR $>0,3879"},
    FormuleCaption{1, "NomTODT", 0, 296, 225, 18, C::Black, K::Plain, V::None, "Formule de TODT"},
    FormuleCaption{1, "FormuleTODT", 248, 296, 369, 18, C::Black, K::Markup, V::None, "QTc = QT maximal + 0.1 x ( 1000 - intervalle RR )"},
    FormuleCaption{1, "NomVANDEWATER", 0, 320, 225, 18, C::Black, K::Plain, V::None, "Formule de VAN DE WATER"},
    FormuleCaption{1, "FormuleVANDEWATER", 248, 320, 425, 18, C::Black, K::Markup, V::None, "QTc = QT maximal - ( 0,087 x ( intervalle RR - 1000))"},
    FormuleCaption{1, "NomWOHLFART", 0, 344, 225, 18, C::Black, K::Plain, V::None, "Formule de WOHLFART"},
    FormuleCaption{1, "FormuleWOHLFART", 248, 344, 441, 18, C::Black, K::Plain, V::None, "QTc = QT maximal + ( 1,23 x ( fréquence cardiaque - 60 ))"},
    FormuleCaption{1, "NomYOSHINAGA", 0, 368, 225, 18, C::Maroon, K::Plain, V::None, "Formule de YOSHINAGA"},
    FormuleCaption{1, "FormuleYOSHINAGA", 248, 368, 345, 18, C::Maroon, K::Markup, V::None, "QTc = QT maximal / intervalle RR $>0,31"},
    FormuleCaption{2, "Titre3", 0, 0, 273, 21, C::Heading, K::Plain, V::None, "Calcul de l' intervalle QT théorique "},
    FormuleCaption{2, "NomADAMS2", 0, 32, 177, 17, C::WindowText, K::Plain, V::None, "Formule d' ADAMS"},
    FormuleCaption{2, "FormuleADAMS2", 248, 32, 369, 18, C::Black, K::Plain, V::Male, "QT = ( 0,1536 x intervalle RR ) + 246,2"},
    FormuleCaption{2, "FormuleADAMS2F", 248, 32, 369, 18, C::Black, K::Plain, V::Female, "QT = ( 0,1259 x intervalle RR ) + 278,9"},
    FormuleCaption{2, "NomAKHRAS2", 0, 56, 217, 17, C::WindowText, K::Plain, V::None, "Formule d' AKHRAS"},
    FormuleCaption{2, "FormuleAKHRAS2", 248, 56, 345, 18, C::Black, K::Plain, V::None, "QT = 522 - ( 1,87 x fréquence cardiaque )"},
    FormuleCaption{2, "NomASHMAN2", 0, 80, 177, 17, C::WindowText, K::Plain, V::None, "Formule d' ASHMAN"},
    FormuleCaption{2, "FormuleASHMAN2", 248, 80, 425, 18, C::Black, K::Plain, V::Male, "QT = 380 x ( log10 ( ( intervalle RR / 1000 + 0.07 ) x 10 ))) "},
    FormuleCaption{2, "FormuleASHMAN2F", 248, 80, 425, 18, C::Black, K::Plain, V::Female, "QT = 390 x ( log10 ( ( intervalle RR / 1000 + 0.07 ) x 10 ))) "},
    FormuleCaption{2, "NomBAZETT2", 0, 104, 177, 17, C::WindowText, K::Plain, V::None, "Formule de BAZETT"},
    FormuleCaption{2, "FormuleBAZETT2", 248, 104, 257, 18, C::Black, K::Markup, V::Male, "QT = 370 x intervalle RR $>0,5"},
    FormuleCaption{2, "FormuleBAZETT2F", 248, 104, 257, 18, C::Black, K::Markup, V::Female, "QT = 400 x intervalle RR $>0,5"},
    FormuleCaption{2, "NomFRIDERICIA2", 0, 128, 217, 17, C::WindowText, K::Plain, V::None, "Formule de FRIDERICIA"},
    FormuleCaption{2, "FormuleFRIDERICIA2", 248, 128, 345, 18, C::Black, K::Markup, V::None, "QT = 82.2 x intervalle RR $>0,333"},
    FormuleCaption{2, "NomLJUNG2", 0, 152, 217, 17, C::WindowText, K::Plain, V::None, "Formule de LJUNG"},
    FormuleCaption{2, "FormuleLJUNG2", 248, 152, 353, 18, C::Black, K::Plain, V::None, "QT = ( 0.200 x intervalle RR ) + 180"},
    FormuleCaption{2, "NomRAUTAHARJU2", 0, 176, 217, 17, C::Maroon, K::Plain, V::None, "Formule de RAUTAHARJU"},
    FormuleCaption{2, "FormuleRAUTAHARJU2", 248, 176, 353, 18, C::Maroon, K::Plain, V::None, "QT = 656 / (1 + fréquence cardiaque / 100 )"},
    FormuleCaption{2, "NomSCHLAMOWITZ2", 0, 200, 217, 17, C::WindowText, K::Plain, V::None, "Formule de SCHLAMOWITZ"},
    FormuleCaption{2, "FormuleSCHLAMOWITZ2", 248, 200, 353, 18, C::Black, K::Plain, V::None, "QT = ( 0.205 x intervalle RR ) + 167"},
    FormuleCaption{2, "NomSHIPLEY2", 0, 224, 177, 17, C::WindowText, K::Plain, V::None, "Formule de SHIPLEY"},
    FormuleCaption{2, "FormuleSHIPLEY2", 248, 224, 257, 18, C::Black, K::Markup, V::Male, "QT = 397 x intervalle RR $>0,5"},
    FormuleCaption{2, "FormuleSHIPLEY2F", 248, 224, 257, 18, C::Black, K::Markup, V::Female, "QT = 415 x intervalle RR $>0,5"},
    FormuleCaption{2, "Remarque1", 0, 260, 673, 18, C::Maroon, K::Plain, V::None, "L' intervalle QTc est long lorsqu' il est > 440 ms chez l' homme > 460 ms chez la femme"},
    FormuleCaption{2, "Remarque2", 0, 280, 673, 18, C::Maroon, K::Plain, V::None, "L' intervalle QTc est court lorsqu' il est < 350 ms dans les 2 sexes"},
    FormuleCaption{2, "Remarque3", 0, 300, 673, 18, C::Maroon, K::Plain, V::None, "La dispersion de l' intervalle QT est pathologique au delà de 70 ms"},
};
// clang-format on

} // namespace

// Hands out the table in page order: page 0, then 1, then 2. Names sit at x 0 and formulas at x
// 248, on rows 24 pixels apart from y 32 (32, 56, 80, up to 368); the three closing remarks stand
// at 260, 280 and 300. A sex-variant row has two formula entries with the same place and size,
// Male just before Female: FormuleADAMS and FormuleADAMSF are both at 248, 32 on page 0. Unless
// just one of the pair is visible, their texts overlap. There are five such pairs, one on page 0
// and four on page 2, so a new pair needs its own row in TFormuleForm.
std::span<const FormuleCaption> formuleCaptions()
{
    // The span is a view, not a copy: it points into a constexpr array at namespace scope, whose
    // entries and string literals last as long as the program, so a caller may keep the span or
    // the text pointers without owning them. Its length comes from the array, whose size is
    // deduced from the initialisers; adding or removing a label needs no count changed elsewhere.
    // The deduction needs the same type for each initialiser, which is why each entry spells out
    // FormuleCaption. Every text that holds a "$" sequence is of kind Markup; keep to that when
    // adding an exponent, as in "RR $>0,5".
    return kCaptions;
}

} // namespace tolvenar::ui
