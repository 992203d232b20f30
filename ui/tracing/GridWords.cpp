// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tracing/GridWords.h"

namespace tolvenar::ui {

// Puts the grid finder's colour and status codes into French for the user, each by a switch that
// names its codes one by one and falls through to a neutral answer, "autre" for a colour and an
// empty text for a status.
QString GridColourWord(ecg::GridColour colour)
{
    switch (colour) {
    case ecg::GridColour::Red:
        return QStringLiteral("rouge");
    case ecg::GridColour::Pink:
        return QStringLiteral("rose");
    case ecg::GridColour::Orange:
        return QStringLiteral("orange");
    case ecg::GridColour::Green:
        return QStringLiteral("vert");
    case ecg::GridColour::Blue:
        return QStringLiteral("bleu");
    case ecg::GridColour::Grey:
        return QStringLiteral("gris");
    case ecg::GridColour::Black:
        return QStringLiteral("noir");
    case ecg::GridColour::Other:
        break;
    }
    return QStringLiteral("autre");
}

QString GridProblemText(ecg::GridStatus status)
{
    switch (status) {
    case ecg::GridStatus::Found:
        return {};
    case ecg::GridStatus::NoGrid:
        // The accents and the curly apostrophe are written as escapes, so the text does not depend
        // on the encoding the source is read in.
        return QStringLiteral("Aucune grille de papier ECG n\u2019a \u00e9t\u00e9 trouv\u00e9e "
                              "(lignes de 1 mm et de 5 mm sur les deux axes) : la calibration "
                              "se fait alors \u00e0 la main.");
    case ecg::GridStatus::EmptyPicture:
        return QStringLiteral("L\u2019image est vide.");
    // The limits in this text and the next are written out by hand, so they must be kept in step
    // with the finder's own.
    case ecg::GridStatus::TooSmall:
        return QStringLiteral("L\u2019image est trop petite pour y chercher une grille "
                              "(moins de 96 pixels de c\u00f4t\u00e9).");
    case ecg::GridStatus::TooLarge:
        return QStringLiteral("L\u2019image est trop grande pour y chercher une grille "
                              "(plus de 40 millions de pixels).");
    }
    return {};
}

} // namespace tolvenar::ui
