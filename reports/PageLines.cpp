// SPDX-License-Identifier: GPL-3.0-or-later
#include "PageLines.h"

#include <algorithm>

namespace tolvenar::reports {

namespace {
// A caption and its value share their top; anything closer than this is one line.
constexpr qreal kSameLineMm = 0.5;
} // namespace

// The returned lines hold pointers into page.labels, so the page must outlive them and its label
// list must stay unchanged meanwhile.
QList<PageLine> pageLines(const ReportPage &page)
{
    QList<const PageLabel *> labels;
    for (const PageLabel &label : page.labels)
        labels.append(&label);
    std::stable_sort(labels.begin(), labels.end(), [](const PageLabel *a, const PageLabel *b) {
        return a->box.top() < b->box.top();
    });

    QList<PageLine> lines;
    for (const PageLabel *label : labels) {
        // Measured from the line's first label, not the previous one, so small steps cannot chain:
        // tops 10.0, 10.4 and 10.8 give lines at 10.0 and 10.8.
        if (lines.isEmpty() || label->box.top() - lines.last().top > kSameLineMm)
            lines.append(PageLine{label->box.top(), {}});
        lines.last().labels.append(label);
    }
    for (PageLine &line : lines) {
        std::stable_sort(
            line.labels.begin(), line.labels.end(),
            [](const PageLabel *a, const PageLabel *b) { return a->box.left() < b->box.left(); });
    }
    return lines;
}

QString alignmentName(Qt::Alignment alignment)
{
    // Tested as bits, so a vertical flag combined in changes nothing; with neither bit set, as for
    // justified text, the answer is left.
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

} // namespace tolvenar::reports
