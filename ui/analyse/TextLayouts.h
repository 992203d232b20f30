// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

namespace tolvenar::ui {

// Laid-out one-line texts by their text, in one font. The analysis shows the
// same few hundred texts over and over (names, values, class labels), and
// laying one out costs more than painting it.
class TextLayouts
{
public:
    explicit TextLayouts(const QFont &font) : m_font(font) {}

    const QFont &font() const { return m_font; }

    QStaticText of(const QString &text)
    {
        if (const auto it = m_layouts.constFind(text); it != m_layouts.constEnd())
            return *it;
        // Bounded: every value of every field would not fit in memory.
        if (m_layouts.size() >= kMaxTexts)
            m_layouts.clear();
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        layout.prepare(QTransform(), m_font);
        m_layouts.insert(text, layout);
        return layout;
    }

private:
    static constexpr qsizetype kMaxTexts = 4096;
    QFont m_font;
    QHash<QString, QStaticText> m_layouts;
};

} // namespace tolvenar::ui
