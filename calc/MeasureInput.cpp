// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/MeasureInput.h"

#include <charconv>

namespace tolvenar::calc {

namespace {

constexpr std::string_view kMale = "Masculin";
constexpr std::string_view kFemale = "F\u00e9minin";

// Reads one integer measure into `value`; on failure adds the reason.
void ReadInteger(std::string_view name, std::string_view text, int low, int high, double &value,
                 std::string &reasons)
{
    std::string prefix = std::string(name) + " : ";
    if (text.empty()) {
        AddReason(reasons, prefix + "valeur absente");
        return;
    }
    int parsed = 0;
    try {
        parsed = ParseMeasure(text);
    } catch (const ConversionError &e) {
        AddReason(reasons, prefix + EscapeControls(e.what()));
        return;
    }
    if (parsed < low || parsed > high) {
        AddReason(reasons, prefix + IntegerText(parsed) + " hors des limites (" + IntegerText(low) +
                               " \u00e0 " + IntegerText(high) + ")");
        return;
    }
    value = parsed;
}

} // namespace

std::string FoldCase(std::string_view text)
{
    std::string folded;
    folded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch >= 'A' && ch <= 'Z') {
            folded.push_back(static_cast<char>(ch - 'A' + 'a'));
        } else if (ch == '\xC3' && i + 1 < text.size() && text[i + 1] == '\x89') {
            folded += "\xC3\xA9";
            ++i;
        } else {
            folded.push_back(ch);
        }
    }
    return folded;
}

std::string IntegerText(int value)
{
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

void AddReason(std::string &reasons, std::string_view reason)
{
    if (!reasons.empty())
        reasons += " ; ";
    reasons += reason;
}

std::optional<std::string> SexItemText(std::string_view text)
{
    const std::string folded = FoldCase(text);
    if (folded == "masculin" || folded == "m" || folded == "h")
        return std::string(kMale);
    if (folded == "f\u00e9minin" || folded == "f")
        return std::string(kFemale);
    return std::nullopt;
}

std::string ReadMeasures(std::string_view sex, std::string_view hr, std::string_view qtMax,
                         std::string_view qtMin, TQTMeasures &measures)
{
    std::string reasons;
    if (sex.empty()) {
        AddReason(reasons, "sexe : valeur absente");
    } else if (auto item = SexItemText(sex)) {
        measures.SEX = std::move(*item);
    } else {
        AddReason(reasons, "sexe : '" + EscapeControls(sex) +
                               "' inconnu (Masculin, F\u00e9minin, M, F ou H)");
    }
    ReadInteger("frequence", hr, 10, 500, measures.FREQUENCE, reasons);
    ReadInteger("qt_max", qtMax, 50, 1000, measures.MAXIMAL, reasons);
    ReadInteger("qt_min", qtMin, 50, 1000, measures.MINIMAL, reasons);
    return reasons;
}

std::string EscapeControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        switch (ch) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\0':
            out += "\\0";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                constexpr char kHex[] = "0123456789ABCDEF";
                out += "\\x";
                out += kHex[byte >> 4];
                out += kHex[byte & 0xF];
            } else {
                out += ch;
            }
        }
    }
    return out;
}

} // namespace tolvenar::calc
