// SPDX-License-Identifier: GPL-3.0-or-later
#include "AnalyseSettings.h"

#include <QSettings>

namespace tolvenar::ui {

namespace {

// Stores the chosen criteria set by its short name under one settings key and finds it again by
// that name, so changing a short name loses the saved choice.
constexpr char kKey[] = "analyse/criteres";

QSettings settings()
{
    return QSettings(QStringLiteral("tolvenar"), QStringLiteral("tolvenar"));
}

} // namespace

const calc::QtcCriteriaSet &chosenCriteriaSet()
{
    // Held in a variable because the string_view only points into it.
    const QByteArray name = settings().value(QLatin1String(kKey)).toString().toUtf8();
    const calc::QtcCriteriaSet *set =
        calc::FindQtcCriteriaSet(std::string_view(name.constData(), size_t(name.size())));
    return set != nullptr ? *set : calc::DefaultQtcCriteriaSet();
}

void saveChosenCriteriaSet(const calc::QtcCriteriaSet &set)
{
    QSettings s = settings();
    s.setValue(QLatin1String(kKey),
               QString::fromUtf8(set.shortName.data(), qsizetype(set.shortName.size())));
    s.sync();
}

} // namespace tolvenar::ui
