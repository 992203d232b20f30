#include "FormulaNames.h"

#include <string_view>

namespace tolvenar::ui {

using calc::QTField;

namespace {

struct Name
{
    QTField field;
    const char *name;
};

constexpr Name kNames[] = {
    {QTField::EDITBAZETT, "BAZETT"},
    {QTField::EDITFRIDERICIA, "FRIDERICIA"},
    {QTField::EDITHODGES, "HODGES"},
    {QTField::EDITKARJALAINEN, "KARJALAINEN"},
    {QTField::EDITRAUTAHARJU, "RAUTAHARJU"},
    {QTField::EDITSAGIE, "SAGIE"},
    {QTField::EditTABO, "TABO"},
    {QTField::EditVANDEWATER, "VAN DE WATER"},
    {QTField::EditADAMS, "ADAMS"},
    {QTField::EditLECOCQ, "LECOCQ"},
    {QTField::EditLJUNG, "LJUNG"},
    {QTField::EditSARMA, "SARMA"},
    {QTField::EditSCHLAMOWITZ, "SCHLAMOWITZ"},
    {QTField::EditSIMONSON, "SIMONSON"},
    {QTField::EditMALIK, "MALIK"},
    {QTField::EditBOUDOLAS, "BOUDOLAS"},
    {QTField::EditMAYEDA, "MAYEDA"},
    {QTField::EditKAWATAKI, "KAWATAKI"},
    {QTField::EditYOSHINAGA, "YOSHINAGA"},
    {QTField::EditARROWOOD, "ARROWOOD"},
    {QTField::EditRICKARDS, "RICKARDS"},
    {QTField::EditKLINGFIELD, "KLINGFIELD"},
    {QTField::EditWOHLFART, "WOHLFART"},
    {QTField::EditCOBOS, "COBOS"},
    {QTField::EditKOVACS, "KOVACS"},
    {QTField::EditLARSEN, "LARSEN"},
    {QTField::EditTODT, "TODT"},
    {QTField::EditADAMS2, "ADAMS"},
    {QTField::EditASHMAN2, "ASHMAN"},
    {QTField::EditBAZETT2, "BAZETT"},
    {QTField::EditFRIDERICIA2, "FRIDERICIA"},
    {QTField::EditSCHLAMOWITZ2, "SCHLAMOWITZ"},
    {QTField::EditAKHRAS2, "AKHRAS"},
    {QTField::EditLJUNG2, "LJUNG"},
    {QTField::EditRAUTAHARJU2, "RAUTAHARJU"},
    {QTField::EditSHIPLEY2, "SHIPLEY"},
};

} // namespace

QString formulaName(QTField field)
{
    for (const Name &n : kNames) {
        if (n.field == field)
            return QString::fromLatin1(n.name);
    }
    return {};
}

bool predictedDependsOnSex(QTField field)
{
    // The engine's sex-dependent predicted group (its corrected Adams too).
    return field == QTField::EditADAMS2 || field == QTField::EditASHMAN2 ||
           field == QTField::EditBAZETT2 || field == QTField::EditSHIPLEY2;
}

double predictedValue(const calc::TQTResults &r, QTField field)
{
    switch (field) {
    case QTField::EditADAMS2:
        return r.ADAMS2;
    case QTField::EditAKHRAS2:
        return r.AKHRAS2;
    case QTField::EditASHMAN2:
        return r.ASHMAN2;
    case QTField::EditBAZETT2:
        return r.BAZETT2;
    case QTField::EditFRIDERICIA2:
        return r.FRIDERICIA2;
    case QTField::EditLJUNG2:
        return r.LJUNG2;
    case QTField::EditRAUTAHARJU2:
        return r.RAUTAHARJU2;
    case QTField::EditSCHLAMOWITZ2:
        return r.SCHLAMOWITZ2;
    case QTField::EditSHIPLEY2:
        return r.SHIPLEY2;
    default:
        return 0;
    }
}

QString componentName(QTField field)
{
    const std::string_view name = calc::ComponentName(field);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace tolvenar::ui
