// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureTools.h"

#include "PaperView.h"
#include "PictureExport.h"
#include "PictureFile.h"
#include "PictureSource.h"
#include "TracingWindow.h"
#include "resources/Fonts.h"
#include "ui/CommandBoundary.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QThreadPool>
#include <QTimer>

#include <cmath>

namespace tolvenar::ui::tracing {

using resources::arial;

namespace {

// Runs the row of picture tools: an event filter on the paper sees pointer and key events first
// and, by the current mode, turns them into a calibration segment, amplitude calipers, R peaks or
// QT marks kept in the PictureSource. Positions are stored as picture points and converted through
// the calibration to paper millimetres, then to pixels. A change of source bumps a generation
// number, resets the mode and may ask for a finer rendering on a worker thread, whose result is
// dropped if the generation has moved on. Time calipers belong to the paper in millimetres, so
// they are carried over by hand whenever the calibration or the picture changes.
constexpr double kHitPx = 5.0;
// Paper millimetres, unlike the pixel tolerance above: at 4 px/mm a leg can be caught 24 px to
// either side of its middle.
constexpr double kLegHalfLengthMm = 6.0;

// The order is also the path of the guided QT: the constructor starts at index 1, II, and
// mousePress steps to the next name, going from V6 back to I.
const QStringList &leadNames()
{
    static const QStringList names = {
        QStringLiteral("I"),   QStringLiteral("II"),  QStringLiteral("III"), QStringLiteral("aVR"),
        QStringLiteral("aVL"), QStringLiteral("aVF"), QStringLiteral("V1"),  QStringLiteral("V2"),
        QStringLiteral("V3"),  QStringLiteral("V4"),  QStringLiteral("V5"),  QStringLiteral("V6")};
    return names;
}

} // namespace

// The window must have its paper before this runs, as the pointer is taken once and kept. Widgets
// enter the row in the order they are created here, so moving a block moves its place on screen.
PictureTools::PictureTools(TracingWindow *window)
    : QWidget(window), m_window(window), m_paper(window->paper())
{
    setObjectName(QStringLiteral("OutilsImage"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 4, 10, 4);
    const QFont plain = arial(12);
    // Adds the button to the row at once, so the place of the call decides the place of the
    // button.
    auto button = [&](const char *name, const QString &text, bool checkable) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setFont(plain);
        b->setCheckable(checkable);
        row->addWidget(b);
        return b;
    };
    m_pageCaption = new QLabel(QStringLiteral("Page"), this);
    m_pageCaption->setFont(plain);
    row->addWidget(m_pageCaption);
    m_page = new QSpinBox(this);
    m_page->setObjectName(QStringLiteral("ChoixPage"));
    m_page->setFont(plain);
    m_pageCaption->setBuddy(m_page);
    row->addWidget(m_page);
    // Waits for the end of typing, so that entering 12 does not open page 1 on the way. The signal
    // also comes when the box merely loses the focus, hence the comparison with the page already
    // shown.
    connect(m_page, &QSpinBox::editingFinished, this, [this] {
        if (picture() != nullptr && m_page->value() != picture()->page())
            runCommand([this] { showPage(m_page->value()); });
    });
    m_grid = new QCheckBox(QStringLiteral("Grille trouvée"), this);
    m_grid->setObjectName(QStringLiteral("CaseGrille"));
    m_grid->setFont(plain);
    // Set before the connection below, so the handler does not run for it. The box keeps its state
    // from one picture to the next; sourceChanged hands it to the new one.
    m_grid->setChecked(true);
    row->addWidget(m_grid);
    connect(m_grid, &QCheckBox::toggled, this, [this](bool on) {
        if (picture() != nullptr) {
            picture()->setGridShown(on);
            m_paper->update();
        }
    });
    m_calibrate = button("BoutonCalibrer", QStringLiteral("Calibrer à la main"), true);
    // Listens to clicked, which setChecked does not emit, so setMode can correct the buttons
    // without being called again. The tool buttons below rely on the same.
    connect(m_calibrate, &QPushButton::clicked, this,
            [this](bool on) { setMode(on ? Mode::Calibrate : Mode::None); });
    m_calibrationBox = new QWidget(this);
    auto *box = new QHBoxLayout(m_calibrationBox);
    box->setContentsMargins(0, 0, 0, 0);
    m_value = new QDoubleSpinBox(m_calibrationBox);
    m_value->setObjectName(QStringLiteral("ValeurCalibration"));
    m_value->setFont(plain);
    // The lower bound keeps zero out of the calibration; with two decimals, 0.01 is the smallest
    // value that can be typed.
    m_value->setRange(0.01, 10000);
    m_value->setDecimals(2);
    m_value->setLocale(QLocale(QLocale::French, QLocale::France)); // the decimal comma
    m_value->setValue(200);
    m_value->setAccessibleName(QStringLiteral("Valeur de l'intervalle connu"));
    box->addWidget(m_value);
    m_unit = new QComboBox(m_calibrationBox);
    m_unit->setObjectName(QStringLiteral("UniteCalibration"));
    m_unit->setFont(plain);
    // These words are passed on as they stand: applyCalibration compares them with "mV" and "s"
    // and takes anything else as milliseconds. A translated or renamed unit must be changed there
    // too.
    m_unit->addItems({QStringLiteral("ms"), QStringLiteral("s"), QStringLiteral("mV")});
    box->addWidget(m_unit);
    auto *apply = new QPushButton(QStringLiteral("Appliquer"), m_calibrationBox);
    apply->setObjectName(QStringLiteral("BoutonAppliquerCalibration"));
    apply->setFont(plain);
    box->addWidget(apply);
    connect(apply, &QPushButton::clicked, this, [this] {
        runCommand([this] { applyCalibration(m_value->value(), m_unit->currentText()); });
    });
    row->addWidget(m_calibrationBox);
    m_amplitude = button("BoutonAmplitude", QStringLiteral("Étrier d'amplitude"), true);
    connect(m_amplitude, &QPushButton::clicked, this,
            [this](bool on) { setMode(on ? Mode::Amplitude : Mode::None); });
    m_qt = button("BoutonQtGuide", QStringLiteral("QT guidé"), true);
    connect(m_qt, &QPushButton::clicked, this,
            [this](bool on) { setMode(on ? Mode::Peaks : Mode::None); });
    m_lead = new QComboBox(this);
    m_lead->setObjectName(QStringLiteral("DerivationQt"));
    m_lead->setFont(plain);
    m_lead->addItems(leadNames());
    m_lead->setCurrentIndex(1);
    m_lead->setAccessibleName(QStringLiteral("Dérivation mesurée"));
    row->addWidget(m_lead);
    m_next = button("BoutonQtSuivant", QStringLiteral("Suivant"), false);
    connect(m_next, &QPushButton::clicked, this, [this] { nextStep(); });
    connect(button("BoutonEnregistrer", QStringLiteral("Enregistrer…"), false),
            &QPushButton::clicked, this, commandSlot(this, &PictureTools::chooseSaveFile));
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("LabelConsigne"));
    m_hint->setFont(arial(11));
    m_hint->setWordWrap(true);
    row->addWidget(m_hint, 1);

    // Parented to the window rather than to this row: a shortcut of a hidden widget does not fire,
    // and the row is hidden until a picture is shown.
    auto *pasteKey = new QShortcut(QKeySequence::Paste, window);
    connect(pasteKey, &QShortcut::activated, this, [this] { runCommand([this] { paste(); }); });
    connect(window, &TracingWindow::sourceChanged, this, &PictureTools::sourceChanged);
    // The combos belong to the window and are found by object name. One that is absent is simply
    // not connected, and paperChosen then uses its default.
    for (const char *name : {"ComboVitesse", "ComboAmplitude"}) {
        if (auto *combo = window->findChild<QComboBox *>(QLatin1String(name)))
            connect(combo, &QComboBox::currentIndexChanged, this, &PictureTools::paperChosen);
    }
    m_paper->installEventFilter(this);
    // Brings the row in line with the source the window has at this moment, for which no signal
    // will come.
    sourceChanged();
}

// Asked afresh at each use, since the window can replace its source at any time. Null both when
// there is no source and when the source is not a picture.
PictureSource *PictureTools::picture() const
{
    return dynamic_cast<PictureSource *>(m_window->source());
}

void PictureTools::sourceChanged()
{
    // Moved on even when the new source is no picture: a timer or a finer page started for the
    // former one then no longer matches and does nothing.
    ++m_generation;
    PictureSource *p = picture();
    setVisible(p != nullptr);
    // Written directly because the return below skips setMode when there is no picture. The drags
    // are dropped too, as their indices refer to the former source.
    m_mode = Mode::None;
    m_dragAmplitude = -1;
    m_dragCalibration = false;
    if (p == nullptr)
        return;
    // The new source has not heard of earlier choices in the combos, so the speed and gain are
    // handed to it now.
    paperChosen();
    p->setGridShown(m_grid->isChecked());
    // Another page is reached by opening the file again, so a picture without a path gets no page
    // box.
    const bool pages = p->pageCount() > 1 && !p->path().isEmpty();
    m_pageCaption->setVisible(pages);
    m_page->setVisible(pages);
    // The range goes before the value: with a former range of 1 to 3, a value of 5 would be cut to
    // 3.
    m_page->setRange(1, p->pageCount());
    m_page->setSuffix(QStringLiteral(" sur %1").arg(p->pageCount()));
    m_page->setValue(p->page());
    m_grid->setEnabled(p->grid().status == ecg::GridStatus::Found);
    // Without a grid, the hand calibration is where measuring starts.
    setMode(p->calibration().calibrated() ? Mode::None : Mode::Calibrate);
    if (p->awaitsFinerPage)
        askFinerPage();
}

// Two events can start the work, the first paint seen by eventFilter or the timer below. Whichever
// comes first clears m_finerPending, so the other finds nothing to do.
void PictureTools::askFinerPage()
{
    // Started once the quick page has been painted: rendering takes locks
    // the window's own painting needs, and the page would show no sooner.
    m_finerPending = true;
    const int generation = m_generation;
    // The fallback for a paper that is not painted within half a second. The generation is
    // captured by value to be compared with the one in force when the timer fires.
    QTimer::singleShot(500, this, [this, generation] {
        if (generation == m_generation && m_finerPending)
            startFinerPage();
    });
}

// The worker gets copies of the path and page and never touches the source, which the window may
// replace while the page renders.
void PictureTools::startFinerPage()
{
    m_finerPending = false;
    if (picture() == nullptr)
        return;
    const QString path = picture()->path();
    const int page = picture()->page();
    const int generation = m_generation;
    // Turns null if the row is destroyed during the rendering. The worker only carries it along;
    // it is tested after the return to the window's thread.
    QPointer<PictureTools> tools(this);
    QThreadPool::globalInstance()->start([path, page, generation, tools] {
        FinerPage finer = finerPage(path, page);
        // Handed over in the window's thread, where the guard can be read.
        QMetaObject::invokeMethod(
            qApp,
            [tools, generation, finer = std::move(finer)] {
                if (tools != nullptr)
                    tools->takeFinerPage(generation, finer.picture, finer.grid);
            },
            Qt::QueuedConnection);
    });
}

// Swaps the quick picture for the finer one and keeps the time calipers on the same details of the
// image. A late result, a source that is no picture or a failed rendering leaves everything as it
// was.
void PictureTools::takeFinerPage(int generation, const QImage &finer, const ecg::GridResult &grid)
{
    PictureSource *p = picture();
    if (generation != m_generation || p == nullptr || finer.isNull())
        return;
    // Read before refine, while toPicture still answers for the old picture. Both ends take the
    // same height, as a time caliper has one bar.
    std::vector<std::pair<QPointF, QPointF>> legs;
    for (const Caliper &c : m_paper->calipers().calipers())
        legs.emplace_back(p->toPicture(QPointF(c.leftMm, c.barMm)),
                          p->toPicture(QPointF(c.rightMm, c.barMm)));
    // The enlargement between the two renderings: from 1000 to 3000 pixels wide it is 3, so a leg
    // at x = 200 moves to x = 600. It needs the old width, hence its place before refine.
    const double factor = double(finer.width()) / std::max(1, p->picture().width());
    const bool wasCalibrated = p->calibration().calibrated();
    p->refine(finer, grid);
    m_paper->clearCalipers();
    for (const auto &[left, right] : legs) {
        // The bar's height comes from the left end alone; the right end gives only its x.
        const QPointF l = p->toPaper(left * factor);
        m_paper->addCaliper(Caliper{l.x(), p->toPaper(right * factor).x(), l.y()});
    }
    m_paper->resize(m_paper->sizeHint());
    m_grid->setEnabled(p->grid().status == ecg::GridStatus::Found);
    // True only when the finer page brought a calibration the quick one lacked. The message and
    // the Calibrate mode are then out of date; otherwise the user's current mode is left alone.
    if (!wasCalibrated && p->calibration().calibrated()) {
        m_window->showMessage(QString());
        setMode(Mode::None);
    }
    measuresChanged();
}

// Reads the number stored as each item's data, not its text, so items added to the combos must
// carry one. A missing combo counts as 25 mm/s or 10 mm/mV.
void PictureTools::paperChosen()
{
    PictureSource *p = picture();
    if (p == nullptr)
        return;
    const auto *speed = m_window->findChild<QComboBox *>(QStringLiteral("ComboVitesse"));
    const auto *gain = m_window->findChild<QComboBox *>(QStringLiteral("ComboAmplitude"));
    p->setPaper(speed != nullptr ? speed->currentData().toDouble() : 25.0,
                gain != nullptr ? gain->currentData().toDouble() : 10.0);
    measuresChanged();
}

// Ends with explain, which rewrites the hint: a message put there before this call would be lost.
void PictureTools::measuresChanged()
{
    m_paper->update();
    m_window->refreshMeasures();
    explain();
}

// The mode asked for is not always the one entered: without a picture it becomes None, and a
// guided QT before calibration becomes Calibrate. The buttons are then set from the result, so
// clicking « QT guidé » too early ends with that button up and the calibration button down.
void PictureTools::setMode(Mode mode)
{
    PictureSource *p = picture();
    if (p == nullptr)
        mode = Mode::None;
    // Nothing is measured on a picture before it is calibrated.
    if (p != nullptr && !p->calibration().calibrated() && (mode == Mode::Peaks || mode == Mode::Qt))
        mode = Mode::Calibrate;
    // Each guided QT measures the rate afresh; the leads measured stay.
    if (p != nullptr && mode == Mode::Peaks && m_mode != Mode::Peaks)
        p->clearRPeaks();
    // Stored only now, because the test above compares with the mode being left: asking for Peaks
    // again while in Peaks keeps the peaks already clicked.
    m_mode = mode;
    if (p != nullptr) {
        // The segment lives only as long as the mode that draws it, so applyCalibration refuses
        // once the mode has been left.
        if (mode != Mode::Calibrate)
            p->calibrationSegment.reset();
        // An onset still waiting for its T end would otherwise pair with the first click of a
        // later guided QT.
        if (mode != Mode::Qt)
            p->pendingOnset.reset();
    }
    m_calibrate->setChecked(mode == Mode::Calibrate);
    m_calibrationBox->setVisible(mode == Mode::Calibrate);
    m_amplitude->setChecked(mode == Mode::Amplitude);
    m_qt->setChecked(mode == Mode::Peaks || mode == Mode::Qt);
    m_lead->setVisible(mode == Mode::Qt);
    m_next->setVisible(mode == Mode::Peaks);
    m_paper->update();
    explain();
}

// Rebuilds the hint from the mode and the state of the picture, so it has to be called again after
// either changes.
void PictureTools::explain()
{
    PictureSource *p = picture();
    if (p == nullptr)
        return;
    QString text;
    switch (m_mode) {
    case Mode::None:
        text = QStringLiteral("Glisser sur l'image : étrier de temps. « QT guidé » pour la "
                              "fréquence et le QT.");
        break;
    case Mode::Calibrate:
        text = p->calibration().calibrated()
                   ? QStringLiteral("Tracer un étrier sur un intervalle connu (1 s, 200 ms, "
                                    "1 mV…), donner sa valeur, puis « Appliquer ».")
                   : QStringLiteral("Aucune grille trouvée : tracer un étrier sur un "
                                    "intervalle connu (1 s, 200 ms, 1 mV…), donner sa valeur, "
                                    "puis « Appliquer ».");
        break;
    case Mode::Amplitude:
        text = QStringLiteral("Glisser verticalement : étrier d'amplitude (mV) ; Haut / Bas "
                              "déplacent la jambe choisie.");
        break;
    case Mode::Peaks: {
        const auto rr = p->meanRrMs();
        text = QStringLiteral("QT guidé, 1/2 : cliquer le sommet R de battements successifs "
                              "(trois ou plus), puis « Suivant ».");
        // N peaks bound N - 1 intervals, so four clicks are announced as three. Without a mean
        // yet, the sentence is left out.
        if (rr)
            text += QStringLiteral(" RR moyen %1 ms sur %2 intervalles.")
                        .arg(frenchNumber(*rr, 0))
                        .arg(p->rPeaks().size() - 1);
        break;
    }
    case Mode::Qt:
        // The pending onset tells which of the two clicks is awaited.
        text = p->pendingOnset
                   ? QStringLiteral("QT guidé, 2/2 : %1, cliquer la fin de l'onde T.")
                         .arg(m_lead->currentText())
                   : QStringLiteral("QT guidé, 2/2 : %1, cliquer le début du QRS. Une autre "
                                    "dérivation ensuite, ou « QT guidé » pour finir.")
                         .arg(m_lead->currentText());
        break;
    }
    m_hint->setText(text);
}

// The way from the first step of the guided QT to the second. Without a mean RR it stays in Peaks
// and says why in the hint.
void PictureTools::nextStep()
{
    PictureSource *p = picture();
    if (p == nullptr || m_mode != Mode::Peaks)
        return;
    if (!p->meanRrMs()) {
        m_hint->setText(QStringLiteral("Cliquer au moins deux sommets R avant « Suivant »."));
        return;
    }
    setMode(Mode::Qt);
}

// Fails only for a clipboard without an image. A note from pictureSourceOf is information about a
// picture that is shown all the same.
bool PictureTools::paste()
{
    const QImage image = QApplication::clipboard()->image();
    if (image.isNull()) {
        m_window->showMessage(QStringLiteral("Le presse-papiers ne contient pas d'image."));
        return false;
    }
    QString note;
    std::unique_ptr<PictureSource> source = pictureSourceOf(image, note);
    m_window->setSource(
        std::move(source),
        QStringLiteral("Image collée (%1 × %2 pixels)").arg(image.width()).arg(image.height()));
    if (!note.isEmpty())
        m_window->showMessage(note);
    return true;
}

void PictureTools::showPage(int page)
{
    PictureSource *p = picture();
    if (p == nullptr)
        return;
    // Copied, because p is replaced by setSource below and the path is still needed for the title.
    const QString path = p->path();
    // Opened before anything is replaced, so a page that cannot be read leaves the present picture
    // in place.
    OpenedFile opened = openPictureFile(path, page);
    if (opened.source == nullptr) {
        m_window->showMessage(opened.error);
        return;
    }
    m_window->setSource(std::move(opened.source),
                        QStringLiteral("%1, page %2").arg(QFileInfo(path).fileName()).arg(page));
    if (!opened.note.isEmpty())
        m_window->showMessage(opened.note);
}

// The unit picks the axis: "mV" calibrates the amplitude, anything else the time. False means
// nothing was changed, either for want of a segment or because it was too short.
bool PictureTools::applyCalibration(double value, const QString &unit)
{
    PictureSource *p = picture();
    if (p == nullptr || !p->calibrationSegment)
        return false;
    // The time calipers stay on the picture points they were laid on.
    std::vector<std::pair<QPointF, QPointF>> legs;
    for (const Caliper &c : m_paper->calipers().calipers())
        legs.emplace_back(p->toPicture(QPointF(c.leftMm, c.barMm)),
                          p->toPicture(QPointF(c.rightMm, c.barMm)));
    // Worked on as a copy and installed only on success, so a refused segment leaves the
    // calibration in force.
    PictureCalibration c = p->calibration();
    const auto [a, b] = *p->calibrationSegment;
    // Whole values are written without decimals, 200 as "200 ms"; others, such as 0.25, get two.
    const QString what =
        frenchNumber(value, value == std::round(value) ? 0 : 2) + QLatin1Char(' ') + unit;
    // Time is handed over in milliseconds, so 1 s goes in as 1000.
    const bool done =
        unit == QLatin1String("mV")
            ? calibrateAmplitude(c, a, b, value, p->gain(), what)
            : calibrateTime(c, a, b, unit == QLatin1String("s") ? value * 1000 : value, p->speed(),
                            what);
    // The mode and the segment are kept, so the user can simply draw again.
    if (!done) {
        m_hint->setText(QStringLiteral("L'étrier de calibration est trop court (10 pixels au "
                                       "moins dans le sens de la mesure)."));
        return false;
    }
    // From here toPaper answers with the new scale, which is why the legs were turned into picture
    // points beforehand.
    p->setCalibration(c);
    m_paper->clearCalipers();
    // No enlargement factor as in takeFinerPage, since the picture itself is the same.
    for (const auto &[left, right] : legs) {
        const QPointF l = p->toPaper(left);
        m_paper->addCaliper(Caliper{l.x(), p->toPaper(right).x(), l.y()});
    }
    m_paper->resize(m_paper->sizeHint());
    setMode(Mode::None);
    measuresChanged();
    return true;
}

void PictureTools::chooseSaveFile()
{
    QFileDialog dialog(m_window, QStringLiteral("Enregistrer la mesure"), QString(),
                       QStringLiteral("Image PNG (*.png);;Document PDF (*.pdf);;"
                                      "Mesures en texte (*.txt)"));
    dialog.setObjectName(QStringLiteral("DialogueEnregistrer"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QString path = dialog.selectedFiles().constFirst();
    // A suffix typed by the user wins over the chosen filter; "trace" with the PDF filter becomes
    // "trace.pdf".
    if (QFileInfo(path).suffix().isEmpty()) {
        const QString filter = dialog.selectedNameFilter();
        path += filter.contains(QLatin1String("pdf"))   ? QStringLiteral(".pdf")
                : filter.contains(QLatin1String("txt")) ? QStringLiteral(".txt")
                                                        : QStringLiteral(".png");
    }
    saveTo(path);
}

// The suffix alone chooses the format, in either case of letters; anything but pdf and txt is
// written as PNG. The hint gets the file name or the error.
bool PictureTools::saveTo(const QString &path)
{
    PictureSource *p = picture();
    if (p == nullptr)
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    QString error;
    const bool saved = suffix == QLatin1String("pdf") ? savePaperPdf(*m_paper, *p, path, error)
                       : suffix == QLatin1String("txt")
                           ? saveMeasuresText(*m_window, *p, path, error)
                           : savePaperPng(*m_paper, *p, path, error);
    m_hint->setText(saved ? QStringLiteral("Enregistré : ") + QFileInfo(path).fileName() : error);
    return saved;
}

// Needs a picture, which eventFilter has checked. Returns the caliper's index and writes leg only
// on a hit.
int PictureTools::amplitudeLegAt(QPointF pos, int &leg) const
{
    PictureSource *p = picture();
    const PaperScale s = m_paper->scale();
    const auto &calipers = p->amplitudeCalipers();
    // From last to first, so the caliper laid most recently wins where two overlap. The index is
    // signed because it has to go below zero to end the loop.
    for (int i = static_cast<int>(calipers.size()) - 1; i >= 0; --i) {
        for (int k = 0; k < 2; ++k) {
            const QPointF at = p->toPaper(k == 0 ? calipers[std::size_t(i)].first
                                                 : calipers[std::size_t(i)].second) *
                               s.pxPerMm;
            // A leg is a horizontal bar: narrow in height, with a fixed pixel tolerance, and wide
            // sideways.
            if (std::abs(pos.y() - at.y()) <= kHitPx &&
                std::abs(pos.x() - at.x()) <= kLegHalfLengthMm * s.pxPerMm) {
                leg = k;
                return i;
            }
        }
    }
    return -1;
}

// True keeps the press from the paper; false lets the paper use it for its own marks and time
// calipers.
bool PictureTools::mousePress(QPointF pos)
{
    PictureSource *p = picture();
    // Kept as a picture point, so that what is laid does not depend on the zoom.
    const QPointF px = p->toPicture(m_paper->toMm(pos));
    int leg = 0;
    // While calibrating, amplitude legs cannot be grabbed, so the segment may begin on top of one.
    if (m_mode != Mode::Calibrate) {
        if (const int hit = amplitudeLegAt(pos, leg); hit >= 0) {
            m_dragAmplitude = hit;
            m_dragLeg = leg;
            p->selectedAmplitude = hit;
            m_paper->update();
            return true;
        }
    }
    p->selectedAmplitude = -1;
    switch (m_mode) {
    case Mode::None:
        m_paper->update();
        return false;
    case Mode::Calibrate:
        // Both ends start under the pointer; the moves that follow carry the second.
        p->calibrationSegment = std::pair{px, px};
        m_dragCalibration = true;
        break;
    case Mode::Amplitude:
        // The new caliper is at once under drag by its second leg, and selected, so the arrow keys
        // work on it after the release.
        p->amplitudeCalipers().push_back(AmplitudeCaliper{px, px});
        m_dragAmplitude = static_cast<int>(p->amplitudeCalipers().size()) - 1;
        m_dragLeg = 1;
        p->selectedAmplitude = m_dragAmplitude;
        break;
    case Mode::Peaks:
        p->addRPeak(px);
        measuresChanged();
        break;
    case Mode::Qt: {
        // A mark already laid is the paper's to drag.
        const QPointF mm = m_paper->toMm(pos);
        // The height is compared in millimetres and the distance sideways in pixels: at 4 px/mm, 5
        // px is 1.25 mm.
        for (const MarkSpot &spot : p->markSpots(m_paper->scale())) {
            if (mm.y() >= spot.topMm && mm.y() <= spot.bottomMm &&
                std::abs(mm.x() - spot.xMm) * m_paper->scale().pxPerMm <= kHitPx)
                return false;
        }
        if (!p->pendingOnset) {
            p->pendingOnset = px;
        } else if (p->setLeadQt(m_lead->currentText(), *p->pendingOnset, px)) {
            p->pendingOnset.reset();
            // The combo moves to the next lead for the next pair of clicks; from index 11, (11 +
            // 1) % 12 gives 0.
            m_lead->setCurrentIndex((m_lead->currentIndex() + 1) % m_lead->count());
        } else {
            // The onset is kept, so only the T end has to be clicked again. Returning here also
            // avoids measuresChanged, which would overwrite this message.
            m_hint->setText(QStringLiteral("La fin de T vient après le début du QRS : cliquer "
                                           "à sa droite."));
            return true;
        }
        measuresChanged();
        break;
    }
    }
    m_paper->update();
    return true;
}

bool PictureTools::keyPress(int key, bool shift)
{
    PictureSource *p = picture();
    const int selected = p->selectedAmplitude;
    // The index is checked against the present list. False leaves the key to the paper.
    if (selected < 0 || selected >= static_cast<int>(p->amplitudeCalipers().size()))
        return false;
    // This reference no longer holds once the caliper is erased below, so that branch returns
    // without using it.
    AmplitudeCaliper &c = p->amplitudeCalipers()[std::size_t(selected)];
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        p->amplitudeCalipers().erase(p->amplitudeCalipers().begin() + selected);
        p->selectedAmplitude = -1;
        m_paper->update();
        return true;
    }
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    // A tenth of a millimetre a step, a millimetre with Shift: 0.01 and 0.1 mV at 10 mm/mV.
    const double stepMm = (shift ? 1.0 : 0.1) * (key == Qt::Key_Up ? -1 : 1);
    // m_dragLeg outlives the drag, so the keys move the leg last grabbed or drawn.
    QPointF &point = m_dragLeg == 0 ? c.first : c.second;
    // The step is made on the paper and converted back, so its size in pixels follows the
    // calibration.
    point = p->toPicture(p->toPaper(point) + QPointF(0, stepMm));
    m_paper->update();
    return true;
}

// True ends the event here, false passes it on to the paper.
bool PictureTools::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // The filter runs before the paper has painted, so the start is put off by a zero timer until
    // this paint is over. Clearing the flag first turns the half-second fallback into a no-op.
    if (watched == m_paper && type == QEvent::Paint && m_finerPending) {
        m_finerPending = false;
        QTimer::singleShot(0, this, [this, generation = m_generation] {
            if (generation == m_generation)
                startFinerPage();
        });
    }
    // Only the pointer and the keys: the window's teardown hides the paper
    // after its source has gone.
    if (watched != m_paper ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
         type != QEvent::MouseButtonRelease && type != QEvent::KeyPress) ||
        picture() == nullptr)
        return QWidget::eventFilter(watched, event);
    PictureSource *p = picture();
    switch (type) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        // Gives the paper the keyboard, so the arrow and Delete keys that follow arrive at this
        // filter.
        m_paper->setFocus(Qt::MouseFocusReason);
        m_pressTaken = mousePress(e->position());
        return m_pressTaken;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPointF px = p->toPicture(m_paper->toMm(e->position()));
        // The segment is tested as well as the flag, because Escape during the drag resets it
        // through setMode.
        if (m_dragCalibration && p->calibrationSegment) {
            // The index is checked at each move, since a key may delete a caliper while the button
            // is down.
            p->calibrationSegment->second = px;
        } else if (m_dragAmplitude >= 0 &&
                   m_dragAmplitude < static_cast<int>(p->amplitudeCalipers().size())) {
            AmplitudeCaliper &c = p->amplitudeCalipers()[std::size_t(m_dragAmplitude)];
            // The legs stay one above the other: the caliper reads voltage only.
            (m_dragLeg == 0 ? c.first : c.second) = px;
            // The x comes from the other leg and the y from the pointer: with the other leg at 40
            // mm, a pointer at (43, 12) puts this one at (40, 12).
            const QPointF other = p->toPaper(m_dragLeg == 0 ? c.second : c.first);
            const QPointF moved = p->toPaper(px);
            (m_dragLeg == 0 ? c.first : c.second) = p->toPicture(QPointF(other.x(), moved.y()));
        } else {
            // No drag of ours: the move is withheld if the press was, as after a click on an R
            // peak.
            return m_pressTaken;
        }
        m_paper->update();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        // Ends the drags but keeps the selection, which the keys still need.
        const bool ours = m_pressTaken;
        m_pressTaken = false;
        m_dragCalibration = false;
        m_dragAmplitude = -1;
        return ours;
    }
    case QEvent::KeyPress: {
        auto *e = static_cast<QKeyEvent *>(event);
        // Consumed only when there is a mode to leave; with none, Escape goes on to the paper.
        if (e->key() == Qt::Key_Escape && m_mode != Mode::None) {
            setMode(Mode::None);
            return true;
        }
        return keyPress(e->key(), e->modifiers() & Qt::ShiftModifier);
    }
    default:
        return false;
    }
}

} // namespace tolvenar::ui::tracing
