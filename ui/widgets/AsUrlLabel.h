// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>

namespace tolvenar::ui {

// A label that behaves as a link: while the mouse is over it, it shows its
// hover caption underlined in the hover colour; a left click hands its
// address, blanks trimmed, to the desktop's default handler (browser, mail
// program). A failure to open is silent. Context-menu requests are left to
// the window, which may use them (the About window closes on a right click,
// a link included, without opening it).
class AsUrlLabel : public QLabel
{
    Q_OBJECT
    Q_DISABLE_COPY(AsUrlLabel)
public:
    explicit AsUrlLabel(QWidget *parent = nullptr);

    void setUrl(const QString &url) { m_url = url; }
    QString url() const { return m_url; }
    // Caption shown while hovered; empty keeps the normal caption.
    void setHoverCaption(const QString &caption);
    QString hoverCaption() const { return m_hoverCaption; }
    void setNormalColor(QColor color);
    QColor normalColor() const { return m_normalColor; }
    void setHoverColor(QColor color);
    QColor hoverColor() const { return m_hoverColor; }

    bool isHovered() const { return m_hovered; }

    // Opens `url` with leading and trailing blanks removed; false when the
    // desktop could not (callers ignore it: a failed open says nothing).
    static bool openAddress(const QString &url);

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void setHovered(bool hovered);
    void applyLook();

    QString m_url;
    QString m_hoverCaption;
    QString m_normalCaption;
    QColor m_normalColor = Qt::black;
    QColor m_hoverColor = QColor(0, 0, 128);
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace tolvenar::ui
