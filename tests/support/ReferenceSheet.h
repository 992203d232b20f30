// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The five reference runs and the 40 texts of each, under the French decimal
// comma, as clinicians check the program against them: one row per field,
// one column per run. Tests of every reader of the results take their
// expectations from here, never from the program's own tables.

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>

namespace tolvenar::test {

struct Inputs
{
    const char *name;
    const char *sex;
    double hr;
    double qtMax;
    double qtMin;
};

inline constexpr std::array<Inputs, 5> kRuns = {{
    {"StartUpMale", "Masculin", 60, 400, 400},
    {"StartUpFemale", "F\u00e9minin", 60, 400, 400},
    {"Male75", "Masculin", 75, 420, 380},
    {"SlowestHeart", "Masculin", 10, 50, 1000},
    {"FastestHeartFemale", "F\u00e9minin", 500, 1000, 50},
}};

struct Row
{
    const char *component;
    std::array<const char *, 5> texts;
};

inline constexpr std::array<Row, 40> kSheet = {{
    {"EDITINTERVALLE", {"1000", "1000", "800", "6000", "120"}},
    {"EditDISPERSION", {"0", "0", "40", "-950", "950"}},
    {"EditADAMS", {"400", "400", "450", "-718", "1110"}},
    {"EditADAMS2", {"399", "404", "369", "1167", "294"}},
    {"EditASHMAN2", {"391", "401", "357", "677", "108"}},
    {"EditBAZETT2", {"370", "400", "330", "906", "138"}},
    {"EditSHIPLEY2", {"397", "415", "355", "972", "143"}},
    {"EditAKHRAS2", {"409", "409", "381", "503", "-413"}},
    {"EditARROWOOD", {"400", "400", "454", "-100", "1295"}},
    {"EDITBAZETT", {"400", "400", "469", "20", "2886"}},
    {"EditBOUDOLAS", {"400", "400", "459", "24", "2325"}},
    {"EditCOBOS", {"400", "400", "466", "14", "1785"}},
    {"EDITFRIDERICIA", {"400", "400", "452", "27", "2013"}},
    {"EditMAXCOR", {"1,00", "1,00", "0,93", "1,85", "0,50"}},
    {"EditFRIDERICIA2", {"375", "375", "349", "678", "186"}},
    {"EDITHODGES", {"400", "400", "446", "-37", "1770"}},
    {"EDITKARJALAINEN", {"400", "400", "456", "20", "2701"}},
    {"EditKAWATAKI", {"400", "400", "444", "31", "1699"}},
    {"EditKLINGFIELD", {"400", "400", "439", "-16", "1580"}},
    {"EditKOVACS", {"400", "400", "450", "-50", "1880"}},
    {"EditLARSEN", {"400", "400", "445", "-575", "1110"}},
    {"EditLECOCQ", {"400", "400", "439", "33", "1434"}},
    {"EditLJUNG", {"400", "400", "460", "-950", "1176"}},
    {"EditLJUNG2", {"380", "380", "340", "1380", "204"}},
    {"EditMALIK", {"400", "400", "456", "25", "2191"}},
    {"EditMAYEDA", {"400", "400", "480", "16", "3598"}},
    {"EDITRAUTAHARJU", {"400", "400", "455", "-136", "1300"}},
    {"EditRAUTAHARJU2", {"410", "410", "374", "596", "109"}},
    {"EditQTINDEX", {"0,98", "0,98", "1,12", "0,08", "9,17"}},
    {"EditRICKARDS", {"400", "400", "448", "-43", "1822"}},
    {"EDITSAGIE", {"400", "400", "450", "-719", "1135"}},
    {"EditSARMA", {"400", "400", "451", "5", "1435"}},
    {"EditSCHLAMOWITZ", {"400", "400", "461", "-975", "1180"}},
    {"EditSCHLAMOWITZ2", {"372", "372", "331", "1397", "191"}},
    {"EditSIMONSON", {"400", "400", "448", "-650", "1123"}},
    {"EditTABO", {"400", "400", "457", "24", "2276"}},
    {"EditTODT", {"400", "400", "440", "-450", "1088"}},
    {"EditVANDEWATER", {"400", "400", "437", "-385", "1076"}},
    {"EditWOHLFART", {"400", "400", "438", "-11", "1541"}},
    {"EditYOSHINAGA", {"400", "400", "450", "28", "1929"}},
}};

// Runs 2 to 4 give every pair of fields different texts in at least one of
// them: a reader that shows one field's text beside another's name fails.
inline constexpr std::size_t kDistinguishingRuns[] = {2, 3, 4};

// The text of `component` in run `run`.
inline const char *referenceText(std::string_view component, std::size_t run)
{
    for (const Row &row : kSheet) {
        if (component == row.component)
            return row.texts.at(run);
    }
    throw std::out_of_range("no reference text for this field");
}

} // namespace tolvenar::test
