// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MessageDlg.h"
#include "calc/QTCalculation.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QLabel;
class QStackedWidget;

namespace tolvenar::reports {
class TQuickReportImage;
class TQuickReportImageBis;
} // namespace tolvenar::reports

namespace tolvenar::ui {

class AnalyseHook;
class ExportCommand;
class FlatComboBox;
class FlatEdit;
class HelpViewer;
class Magnetic;
class SpinEditInteger;
class TFormuleForm;
class TProposForm;
class TracingHook;

// The questions of the main window; the trailing blanks widen the dialog.
inline constexpr char kPrintQuestion[] = "Imprimer le contenu de la fiche en cours ?         ";
inline constexpr char kQuitQuestion[] = "Voulez vous vraiment quitter le programme ?           ";
inline constexpr char kCopyQuestion[] =
    "Copier les résultats vers le presse papiers ?             ";

// The notices of the title and the About window: whose program it is and
// where to write.
inline constexpr char kMakerNotice[] = "© Tolvenar";
inline constexpr char kCreditLine[] = "Conception et réalisation : le projet Tolvenar";
inline constexpr char kMailCaption[] = "tolvenar@example.org";
inline constexpr char kMailHoverCaption[] = "Écrire au projet Tolvenar";
inline constexpr char kMailAddress[] = "mailto:tolvenar@example.org";

// The main window, Form1: the four inputs and the two derived values, the
// three result pages and the icon row through which every command is given.
// The calculation (XiButton5Click) runs when the window is shown, on every
// input change and after a reset, and writes its 40 texts into the fields of
// the same component names; from then on those texts are the results for
// the clipboard summary and the reports.
class TForm1 : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TForm1)
public:
    static constexpr int kClientWidth = 792;
    static constexpr int kClientHeight = 566;

    // When the captions of the result pages not shown at first take their
    // width from their text: with the window, or once its first frame is
    // shown (the program's way: that frame shows only the first page), and
    // at the latest when their page is turned to.
    enum class HiddenCaptions
    {
        SizedNow,
        SizedAfterFirstFrame
    };

    // `decimalSeparator` is the one the ratios are shown with.
    explicit TForm1(char decimalSeparator, QWidget *parent = nullptr,
                    HiddenCaptions hiddenCaptions = HiddenCaptions::SizedNow);
    ~TForm1() override;

    // The About and formula windows; null leaves their icon without effect.
    void setReferenceWindows(TProposForm *propos, TFormuleForm *formules);
    // The two report templates; null leaves print and export without effect.
    void setReports(reports::TQuickReportImage *corrected,
                    reports::TQuickReportImageBis *predicted);

    // Text of the input control or field named `componentName`; empty for
    // any other name.
    QString fieldText(const QString &componentName) const;
    // Notebook1.PageIndex: 0 CORRECTED1, 1 CORRECTED2, 2 PREDICTED.
    int pageIndex() const;

    ModalResult CenteredMessageDlg(const QString &message, MsgDlgType type, MsgDlgButtons buttons,
                                   int helpContext = 0);

    // The client area all components are placed on, in client coordinates.
    QWidget *client() const { return m_client; }
    HelpViewer *helpViewer() const;
    // The export command and its save dialog SaveDialogFICHIERS, made on first use.
    ExportCommand *exportCommand();
    // The analysis window's hook: F2, double-clicks on the results, tooltips.
    AnalyseHook *analyse() const { return m_analyse; }
    // The measuring window's hook: F3, Ctrl+O, files dropped on the window.
    TracingHook *tracing() const { return m_tracing; }

    // Puts measures into the inputs as the user would, then calculates once:
    // an empty `sex` leaves the sex as it is.
    void enterMeasures(const QString &sex, int rate, int qtMax, int qtMin);

public slots:
    void XiButton5Click();
    void Image16Click(); // reset
    void Image8Click();  // copy
    void Image6Click();  // export
    void Image2Click();  // print
    void Image10Click(); // previous page
    void Image11Click(); // next page
    void Image3Click();  // formula window
    void Image5Click();  // help index
    void Image7Click();  // About window
    void Image9Click();  // quit

signals:
    // The user confirmed quitting; the application ends its loop.
    void quitRequested();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void buildDecoration();
    void buildInputArea();
    void buildPages(HiddenCaptions hiddenCaptions);
    void sizeHiddenCaptions();
    void buildIconRow();
    void showHelp(const QString &path);
    void showHelpContext(int context);

    QWidget *m_client = nullptr;
    Magnetic *m_magnetic = nullptr;
    FlatComboBox *m_sex = nullptr;
    SpinEditInteger *m_frequence = nullptr;
    SpinEditInteger *m_maximal = nullptr;
    SpinEditInteger *m_minimal = nullptr;
    QStackedWidget *m_notebook = nullptr;
    FlatEdit *m_richEdit = nullptr; // the off-screen clipboard buffer
    std::array<FlatEdit *, calc::QTFieldCount> m_fields{};
    std::vector<QLabel *> m_unsizedCaptions;
    char m_decimalSeparator;
    calc::TQTResults m_results;
    calc::TQTTexts m_texts;
    bool m_placed = false;
    bool m_placeConfirmed = false;

    QPointer<HelpViewer> m_help;
    TProposForm *m_propos = nullptr;
    TFormuleForm *m_formules = nullptr;
    reports::TQuickReportImage *m_corrected = nullptr;
    reports::TQuickReportImageBis *m_predicted = nullptr;
    ExportCommand *m_export = nullptr;
    AnalyseHook *m_analyse = nullptr;
    TracingHook *m_tracing = nullptr;
};

} // namespace tolvenar::ui
