// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>
#include <QTextOption>

#include <utility>

namespace tolvenar::ui {

// Laid-out texts by their text and width, in one font. The analysis shows the
// same few hundred texts over and over (names, values, class labels), and
// laying one out costs more than painting it.
class TextLayouts
{
public:
    explicit TextLayouts(const QFont &font) : m_font(font) {}

    const QFont &font() const { return m_font; }

    // One line, or wrapped at word breaks to `width` pixels when it is given.
    QStaticText of(const QString &text, int width = -1)
    {
        const Key key{text, width};
        if (const auto it = m_layouts.constFind(key); it != m_layouts.constEnd())
            return *it;
        // Bounded: every value of every field would not fit in memory.
        if (m_layouts.size() >= kMaxTexts)
            m_layouts.clear();
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        if (width > 0) {
            layout.setTextWidth(width);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
        }
        layout.prepare(QTransform(), m_font);
        m_layouts.insert(key, layout);
        return layout;
    }

private:
    static constexpr qsizetype kMaxTexts = 4096;
    using Key = std::pair<QString, int>;
    QFont m_font;
    QHash<Key, QStaticText> m_layouts;
};

} // namespace tolvenar::ui
