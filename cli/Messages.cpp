// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Messages.h"

namespace tolvenar::cli {

namespace {

using calc::MeasureField;
using calc::MeasureProblem;

// Words the calculator's complaints about its measures in French, and makes text from outside fit
// to show within a message. MeasureErrorsText takes each error, puts FieldName before ProblemText
// and joins the parts through AddReason. ProblemText quotes a refused value through EchoedValue,
// which shortens it and relies on EscapeControls for the characters that cannot be shown.
std::string_view FieldName(MeasureField field)
{
    switch (field) {
    case MeasureField::Sex:
        return "sexe";
    case MeasureField::Rate:
        return "frequence";
    case MeasureField::QtMax:
        return "qt_max";
    case MeasureField::QtMin:
        return "qt_min";
    }
    return {};
}

// `text` is the value as it was given. An out-of-range error shows the parsed number instead, with
// the limits of its field.
std::string ProblemText(const calc::MeasureError &error, std::string_view text)
{
    switch (error.problem) {
    case MeasureProblem::Missing:
        return "valeur absente";
    case MeasureProblem::UnknownSex:
        return "'" + EchoedValue(text) + "' inconnu (Masculin, F\u00e9minin, M, F ou H)";
    case MeasureProblem::NotAnInteger:
        return "'" + EchoedValue(text) + "' n'est pas une valeur enti\u00e8re correcte";
    case MeasureProblem::OutOfRange: {
        const calc::MeasureLimits limits = calc::LimitsOf(error.field);
        return calc::IntegerText(error.value) + " hors des limites (" +
               calc::IntegerText(limits.low) + " \u00e0 " + calc::IntegerText(limits.high) + ")";
    }
    }
    return {};
}

} // namespace

// `texts` is indexed by the number of the MeasureField, so callers must list the values in that
// order. No errors give an empty string, which MeasureFile takes as acceptance.
std::string MeasureErrorsText(const calc::MeasureErrors &errors, const MeasureTexts &texts)
{
    std::string reasons;
    for (const calc::MeasureError &error : errors) {
        AddReason(reasons, std::string(FieldName(error.field)) + " : " +
                               ProblemText(error, texts[static_cast<std::size_t>(error.field)]));
    }
    return reasons;
}

void AddReason(std::string &reasons, std::string_view reason)
{
    if (!reasons.empty())
        reasons += " ; ";
    reasons += reason;
}

// A backslash is doubled so that a real "\n" typed in the text differs from an escaped newline.
// Bytes from 0x80 up pass unchanged, which keeps UTF-8 sequences whole.
std::string EscapeControls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // Where char is signed, bytes from 0x80 up are negative: without the cast they would pass
        // for controls and index `kHex` below zero.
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
                // The high half comes first: 0x1B gives 1 and 11, written "\x1B".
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

std::string EchoedValue(std::string_view text)
{
    std::string out;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size();) {
        // One character: a UTF-8 sequence, or a byte its escape shows.
        std::size_t next = i + 1;
        // Continuation bytes have 10 as their top bits: for "é", C3 A9, the second byte is taken
        // in and both are kept together.
        while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
            ++next;
        const std::string shown = EscapeControls(text.substr(i, next - i));
        // An ASCII character counts as long as it is shown, so a newline counts 2; any other
        // counts 1.
        const std::size_t width = static_cast<unsigned char>(text[i]) < 0x80 ? shown.size() : 1;
        // Tested before the character is added, so neither an escape nor a UTF-8 sequence is cut;
        // the ellipsis comes on top of the limit.
        if (characters + width > kEchoedCharacters)
            return out + "\u2026";
        out += shown;
        characters += width;
        i = next;
    }
    return out;
}

} // namespace tolvenar::cli
