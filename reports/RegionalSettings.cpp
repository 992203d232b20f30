// SPDX-License-Identifier: GPL-3.0-or-later
#include "RegionalSettings.h"

#include <optional>

namespace tolvenar::reports {

namespace {

// The one run-time setting that changes: empty until the first export.
std::optional<QChar> g_dateSeparator;

// Applies `edit` to every character of a Qt date format outside quoted text.
template <typename Edit> QString editUnquoted(const QString &format, Edit edit)
{
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            continue;
        }
        out += quoted ? QString(c) : edit(c);
    }
    return out;
}

// The regional separator: the first character between two date fields.
QChar regionalSeparator(const QString &format)
{
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    return QLatin1Char('/');
}

} // namespace

void SetDateSeparator(QChar separator)
{
    g_dateSeparator = separator;
}

void ResetDateSeparatorForTest()
{
    g_dateSeparator.reset();
}

QChar DateSeparator(const QLocale &locale)
{
    return g_dateSeparator.value_or(regionalSeparator(locale.dateFormat(QLocale::ShortFormat)));
}

QString FormatShortDate(const QDate &date, const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    const QChar regional = regionalSeparator(format);
    const QChar wanted = DateSeparator(locale);
    // The separator goes in as quoted text so a letter could never read as a field.
    const QString quotedWanted = wanted == QLatin1Char('\'')
                                     ? QStringLiteral("''")
                                     : QStringLiteral("'") + wanted + QStringLiteral("'");
    const QString edited =
        editUnquoted(format, [&](QChar c) { return c == regional ? quotedWanted : QString(c); });
    return locale.toString(date, edited);
}

} // namespace tolvenar::reports
