#include "QTCalculation.h"

#include "FastMath.h"
#include "QTEngine.h"

#include <charconv>
#include <cmath>

namespace tolvenar::calc {

namespace {

constexpr std::array<std::string_view, QTFieldCount> kComponentNames = {
    "EDITINTERVALLE",  "EditDISPERSION",  "EDITBAZETT",      "EDITFRIDERICIA",  "EditMAXCOR",
    "EDITHODGES",      "EDITKARJALAINEN", "EDITRAUTAHARJU",  "EDITSAGIE",       "EditTABO",
    "EditVANDEWATER",  "EditADAMS",       "EditLECOCQ",      "EditLJUNG",       "EditSARMA",
    "EditSCHLAMOWITZ", "EditSIMONSON",    "EditMALIK",       "EditBOUDOLAS",    "EditMAYEDA",
    "EditKAWATAKI",    "EditYOSHINAGA",   "EditARROWOOD",    "EditRICKARDS",    "EditKLINGFIELD",
    "EditWOHLFART",    "EditCOBOS",       "EditKOVACS",      "EditLARSEN",      "EditTODT",
    "EditADAMS2",      "EditASHMAN2",     "EditBAZETT2",     "EditFRIDERICIA2", "EditSCHLAMOWITZ2",
    "EditAKHRAS2",     "EditLJUNG2",      "EditRAUTAHARJU2", "EditQTINDEX",     "EditSHIPLEY2",
};

} // namespace

std::string_view ComponentName(QTField field)
{
    return kComponentNames[static_cast<int>(field)];
}

std::optional<QTField> FieldByComponentName(std::string_view name)
{
    for (int i = 0; i < QTFieldCount; ++i) {
        if (kComponentNames[i] == name)
            return static_cast<QTField>(i);
    }
    return std::nullopt;
}

const std::string &TQTTexts::at(std::string_view componentName) const
{
    const auto field = FieldByComponentName(componentName);
    if (!field)
        throw std::out_of_range("unknown component name: " + std::string(componentName));
    return (*this)[*field];
}

void CalculateQT(const TQTMeasures &m, TQTResults &r, TQTTexts &t, char decimalSeparator)
{
    if (detail::HasFisttp())
        detail::CalculateQTWith<detail::FastMathFisttp>(m, r, t, decimalSeparator);
    else
        detail::CalculateQTWith<detail::FastMathPortable>(m, r, t, decimalSeparator);
}

ConversionError::ConversionError(std::string_view text)
    : std::runtime_error("'" + std::string(text) + "' n'est pas une valeur enti\u00e8re correcte")
{
}

int ParseMeasure(std::string_view text)
{
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+')
        digits.remove_prefix(1);
    if (digits.empty() || digits.front() == '+' ||
        (digits.size() != text.size() && digits.front() == '-'))
        throw ConversionError(text);
    int value = 0;
    const auto res = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (res.ec != std::errc() || res.ptr != digits.data() + digits.size())
        throw ConversionError(text);
    return value;
}

} // namespace tolvenar::calc
