// SPDX-License-Identifier: GPL-3.0-or-later
#include "Propos.h"

#include "WindowLook.h"
#include "resources/Fonts.h"
#include "resources/Pictures.h"
#include "widgets/AsUrlLabel.h"
#include "widgets/ClickImage.h"
#include "widgets/DialogFrame.h"
#include "widgets/GradPan.h"
#include "widgets/TextFader.h"

#include <QLabel>

namespace tolvenar::ui {

namespace {

using resources::arial;

// Lays out a small window by hand in pixels, for a client area of 401 by 236. The constructor only
// installs the frame and keeps its client widget; the rest is made by makeContents(), which the
// base class runs through buildContents(), either straight away or no later than the first
// showing. makeContents() works from top to bottom, relying on m_client being set, and starts the
// fading line once everything else is in place. qualificationLines() supplies the fader's text and
// can be called without a window.
constexpr QSize kClientSize(401, 236);
constexpr int kLineDelay = 1250;

constexpr const char *kWebAddress = "https://tolvenar.example.org";
// The caption drops the mailto: scheme that the link needs, so mail takes two strings where the
// web link uses one for both.
constexpr const char *kMailCaption = "info@tolvenar.example.org";
constexpr const char *kMailAddress = "mailto:info@tolvenar.example.org";

AsUrlLabel *link(QWidget *parent, const char *name, const char *caption, const char *address,
                 QRect geometry, Qt::Alignment alignment, QColor hoverColor)
{
    auto *l = new AsUrlLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setText(QString::fromUtf8(caption));
    l->setUrl(QString::fromUtf8(address));
    l->setFont(arial(16, false));
    l->setAlignment(alignment);
    l->setNormalColor(Qt::black);
    l->setHoverColor(hoverColor);
    l->setGeometry(geometry);
    return l;
}

} // namespace

QStringList TProposForm::qualificationLines()
{
    // The counts 27 and 9 are plain text, tied to no list in the code: adding or removing a
    // formula means editing them here too.
    static const char *const kLines[] = {
        "Intervalle QT corrigé selon 27 formules",
        "Intervalle QT théorique selon 9 formules",
        "Intervalle RR et dispersion de l'intervalle QT",
        "Rapports QT maximal / QTc et QT maximal / QT théorique",
        "Liste des formules et de leurs auteurs",
        "Copie des résultats vers le presse papiers",
        "Impression d'une fiche de résultats au format A4",
        "Export CSV, Word, HTML, PDF, RTF, texte, Excel et XML",
        "Aide en ligne en français",
    };
    QStringList lines;
    for (const char *line : kLines)
        lines << QString::fromUtf8(line);
    return lines;
}

TProposForm::TProposForm(QWidget *parent, Contents contents) : ReferenceDialog(parent)
{
    setObjectName(QStringLiteral("ProposForm"));
    // Without a title bar, the window is named for screen readers only.
    setAccessibleName(QStringLiteral("À propos de Tolvenar"));
    m_client = installDialogFrame(this, kClientSize);
    // The virtual call inside buildContents() reaches this class's makeContents() because the base
    // part is complete by now; made from ReferenceDialog's constructor it would not.
    if (contents == Contents::Now)
        buildContents();
}

void TProposForm::makeContents()
{
    QWidget *client = m_client;

    // Wider than the window, so only the top and bottom edges of the bands show.
    GradPan *header = addBand(client, "GradPan1", QRect(-6, 0, 414, 64));
    auto *banner = new ClickImage(resources::Picture::BannerSmall, header);
    banner->setObjectName(QStringLiteral("Image1"));
    // Measured from the band, which is the banner's parent, and not from the window.
    banner->move(header->clientOffset() + QPoint(52, 3));

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    addLabel(client, QStringLiteral("Label6"), QString::fromUtf8("Logiciel développé par le"),
             QRect(55, 72, 289, 22), arial(16, true), Qt::black, centred);
    // 24 high, not 22: the descenders of the 21-pixel line would be cut.
    addLabel(client, QStringLiteral("Label5"), QStringLiteral("projet Tolvenar"),
             QRect(55, 92, 289, 24), arial(21, false), Qt::black, centred);
    addLabel(client, QStringLiteral("Label2"), QString::fromUtf8("Électrocardiographie clinique"),
             QRect(55, 116, 289, 22), arial(16, false), Qt::black, centred);

    // Created after the labels above, so the specialty line, which it overlaps
    // by two pixels, is part of its background.
    m_fader = new TextFader(client);
    m_fader->setObjectName(QStringLiteral("TextFader1"));
    m_fader->setGeometry(26, 136, 349, 25);
    m_fader->setFont(arial(13, false));
    m_fader->setColor(Qt::black);
    FadeSequence::Settings settings;
    settings.lineDelay = kLineDelay;
    m_fader->setSettings(settings);
    m_fader->setLines(qualificationLines());

    // Runs from x = -6 to 408 against a client width of 401, so both side edges are clipped.
    addBand(client, "GradPan2", QRect(-6, 170, 414, 10));

    // A zero-sized box lets addLabel() measure the caption itself; the link beside it is fixed at
    // x = 143, so a longer text or larger font could run into it.
    addLabel(client, QStringLiteral("Label4"), QStringLiteral("Site Web :"), QRect(60, 184, 0, 0),
             arial(16, true), Qt::black, Qt::AlignLeft | Qt::AlignTop);
    link(client, "AsUrlLabel3", kWebAddress, kWebAddress, QRect(143, 184, 206, 18),
         Qt::AlignLeft | Qt::AlignTop, kNavy);
    addLabel(client, QStringLiteral("Label1"), QStringLiteral("E mail :"), QRect(74, 204, 0, 0),
             arial(16, true), Qt::black, Qt::AlignLeft | Qt::AlignTop);
    link(client, "AsUrlLabel2", kMailCaption, kMailAddress, QRect(135, 204, 200, 18),
         Qt::AlignLeft | Qt::AlignVCenter, kMaroon);

    m_fader->setActive(true);
}

} // namespace tolvenar::ui
