// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/EcgMessages.h"

#include "calc/MeasureInput.h"
#include "cli/Io.h"
#include "cli/Messages.h"

#include <cmath>

namespace tolvenar::cli {

namespace {

// Words the codes of the ECG readers and the delineator as French sentences in UTF-8.
// EcgReadReason picks a sentence by error code and, where the error has a position, puts the text
// built by Place before it. DelineationReason does the same for a recording that was read but gave
// no beats. These reasons carry no file name: EcgFileMessage puts the path in front of them, or in
// front of the note from UnreadNote.
std::string Quoted(std::string_view text)
{
    return "\u00ab " + EscapeControls(text) + " \u00bb";
}

// Gives "ligne 12, colonne 3 : ", ready to stand before a sentence. A line or column of 0 means
// that it is not known and is left out; with neither, the result is empty and the sentence stands
// alone.
std::string Place(const ecg::ReadError &error)
{
    std::string place;
    if (error.line > 0)
        place = "ligne " + calc::IntegerText(static_cast<int>(error.line));
    // The comma is needed only after a line number: a column alone gives "colonne 3 : ".
    if (error.column > 0)
        place += (place.empty() ? "colonne " : ", colonne ") +
                 calc::IntegerText(static_cast<int>(error.column));
    return place.empty() ? place : place + " : ";
}

} // namespace

// What `detail` holds depends on the code: a limit, a unit, an encoding, a lead's name or the text
// of a cell. The switch has no default, so a compiler that warns about unhandled enumerators can
// point to a new code without a sentence.
std::string EcgReadReason(const ecg::ReadError &error)
{
    using ecg::ErrorCode;
    const std::string &detail = error.detail;
    switch (error.code) {
    case ErrorCode::CannotOpen:
        // `systemError` is an errno value; ENOENT ends the sentence with "fichier ou répertoire
        // inexistant".
        return "impossible de lire le fichier : " + FrenchReason(error.systemError);
    case ErrorCode::TooLarge:
        return "fichier trop volumineux : plus de " + detail +
               " Mio, la limite des fichiers DICOM, aECG et CSV";
    case ErrorCode::UnknownFormat:
        return "format inconnu : ni DICOM, ni HL7 aECG, ni EDF, ni CSV d'\u00e9chantillons";
    case ErrorCode::Truncated:
        return "fichier tronqu\u00e9 : il finit avant ce que sa structure annonce";
    case ErrorCode::Corrupt:
        return "fichier endommag\u00e9 : sa structure est illisible";
    case ErrorCode::NotWaveform:
        return "ce DICOM ne contient aucun trac\u00e9 (c'est une image ou un autre objet)";
    case ErrorCode::NotEcg:
        return "ce DICOM contient un trac\u00e9 qui n'est pas un ECG";
    case ErrorCode::UnsupportedEncoding:
        return "codage des \u00e9chantillons non pris en charge (" + EscapeControls(detail) + ")";
    case ErrorCode::UnknownUnit:
        return Place(error) + "unit\u00e9 " + Quoted(detail) +
               " : une tension est attendue (\u00b5V, mV ou V)";
    case ErrorCode::NoSamples:
        return "aucun \u00e9chantillon dans le fichier";
    case ErrorCode::EmptyLead:
        return "la d\u00e9rivation " + EscapeControls(detail) + " n'a aucun \u00e9chantillon";
    case ErrorCode::ZeroRate:
        return "fr\u00e9quence d'\u00e9chantillonnage nulle ou absente (pour un CSV : une "
               "colonne de temps ou une ligne \u00ab # frequence=500 \u00bb)";
    case ErrorCode::IrregularTime:
        return Place(error) + "temps irr\u00e9guliers : les \u00e9chantillons ne sont pas "
                              "\u00e0 intervalles r\u00e9guliers";
    case ErrorCode::MixedRates:
        return "la d\u00e9rivation " + EscapeControls(detail) +
               " n'a pas la fr\u00e9quence d'\u00e9chantillonnage des autres";
    case ErrorCode::HeaderMismatch:
        return "en-t\u00eate EDF mensonger : le nombre et la taille des enregistrements "
               "ne correspondent pas \u00e0 la taille du fichier";
    case ErrorCode::TextInSample:
        // Without a line number there is no place to give, and `detail` is worded as the lead's
        // name. With one, `detail` is quoted as the text that is not a number.
        if (error.line == 0)
            return "d\u00e9rivation " + EscapeControls(detail) +
                   " : un \u00e9chantillon n'est pas un nombre";
        return Place(error) + Quoted(detail) + " n'est pas un nombre";
    case ErrorCode::MissingValue:
        return Place(error) + "valeur manquante";
    case ErrorCode::Saturated:
        return "toutes les d\u00e9rivations sont satur\u00e9es : le signal n'a pas \u00e9t\u00e9 "
               "enregistr\u00e9";
    case ErrorCode::TooLong:
        return "enregistrement trop long : plus de " + detail + " s de signal";
    }
    // Reached only by a value that none of the cases lists.
    return "fichier illisible";
}

// None gives an empty string, so callers test the problem before they use the text as a failure.
std::string DelineationReason(ecg::DelineationProblem problem)
{
    using ecg::DelineationProblem;
    switch (problem) {
    case DelineationProblem::None:
        return {};
    case DelineationProblem::NoSamplingRate:
        return "fr\u00e9quence d'\u00e9chantillonnage trop basse pour voir un QRS";
    case DelineationProblem::NoLeads:
        return "aucune d\u00e9rivation utilisable";
    case DelineationProblem::TooShort:
        return "moins de deux secondes de signal";
    case DelineationProblem::NoBeats:
        return "aucun battement reconnu";
    }
    return "aucun battement reconnu";
}

// Only the path is escaped here. The reason goes in as it is, so text taken from a file must be
// escaped before it gets this far.
std::string EcgFileMessage(std::string_view path, std::string_view reason)
{
    return "'" + EscapeControls(path) + "' : " + std::string(reason);
}

// Both durations are rounded to whole seconds, halves away from zero: 600.4 read and 59.5 unread
// are worded as 600 and 60.
std::string UnreadNote(double readSeconds, double unreadSeconds)
{
    return "seules les " + calc::IntegerText(static_cast<int>(std::lround(readSeconds))) +
           " premi\u00e8res secondes sont lues et mesur\u00e9es, les " +
           calc::IntegerText(static_cast<int>(std::lround(unreadSeconds))) +
           " suivantes sont laiss\u00e9es de c\u00f4t\u00e9";
}

} // namespace tolvenar::cli
