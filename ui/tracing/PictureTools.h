// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The tools "Mesure sur le tracé" offers on a picture, in a row under its
// banner shown only for a picture: the page of a PDF or TIFF, the grid found
// shown or not, the hand calibration, the amplitude caliper, the guided QT
// (R peaks over several beats, then QRS onset and T end lead by lead) and the
// saving of what was measured. Ctrl+V pastes a picture. The clicks these
// tools take are caught before the paper's own, which keeps its marks and
// time calipers.

#include "ecg/GridFinder.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tolvenar::ui::tracing {

class PaperView;
class PictureSource;
class TracingWindow;

class PictureTools : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(PictureTools)
public:
    enum class Mode
    {
        None,
        Calibrate,
        Amplitude,
        Peaks, // the guided QT's first step
        Qt,    // its second
    };

    explicit PictureTools(TracingWindow *window);

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);
    // Shows the picture on the clipboard; false (and the reason said) when
    // it holds none.
    bool paste();
    // The calibration laid by the user: the segment drawn in Calibrate mode
    // is `value` of `unit` ("ms", "s" or "mV").
    bool applyCalibration(double value, const QString &unit);
    // Goes from the R peaks to the QT of the leads.
    void nextStep();
    bool saveTo(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PictureSource *picture() const;
    void sourceChanged();
    void paperChosen();
    void showPage(int page);
    void chooseSaveFile();
    void explain();
    void measuresChanged();
    bool mousePress(QPointF pos);
    bool keyPress(int key, bool shift);
    int amplitudeLegAt(QPointF pos, int &leg) const;
    void askFinerPage();
    void startFinerPage();
    void takeFinerPage(int generation, const QImage &picture, const ecg::GridResult &grid);

    TracingWindow *m_window;
    PaperView *m_paper;
    Mode m_mode = Mode::None;
    QSpinBox *m_page = nullptr;
    QLabel *m_pageCaption = nullptr;
    QCheckBox *m_grid = nullptr;
    QPushButton *m_calibrate = nullptr;
    QPushButton *m_amplitude = nullptr;
    QPushButton *m_qt = nullptr;
    QWidget *m_calibrationBox = nullptr;
    QDoubleSpinBox *m_value = nullptr;
    QComboBox *m_unit = nullptr;
    QComboBox *m_lead = nullptr;
    QPushButton *m_next = nullptr;
    QLabel *m_hint = nullptr;
    // The amplitude caliper leg being dragged: index, 0 or 1; -1 for none.
    int m_dragAmplitude = -1;
    int m_dragLeg = 0;
    bool m_dragCalibration = false;
    bool m_finerPending = false;
    int m_generation = 0;      // of the source shown: a finer page for another is dropped
    bool m_pressTaken = false; // the paper never saw the press: its release is ours too
};

} // namespace tolvenar::ui::tracing
