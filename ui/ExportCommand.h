// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFileDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace tolvenar::reports {
class QuickRep;
}

namespace tolvenar::ui {

class SaveDialog;

// The export command of the main window: prepares the report, proposes a
// dated name in the save dialog SaveDialogFICHIERS, writes the chosen type
// through a fresh filter and announces the file. Errors leave run() as
// std::runtime_error for the main window's top-level handler; no notice then.
class ExportCommand : public QObject
{
    Q_OBJECT
public:
    explicit ExportCommand(QWidget *mainWindow);

    // `prefix`: "Intervalle QT corrigé_" or "Intervalle QT théorique_".
    // `showNotice` shows the file-created notice (information, OK), and after it
    // what of a replaced file could not be kept, if anything.
    void run(reports::QuickRep &report, const QString &prefix,
             const std::function<void(const QString &notice)> &showNotice);

    QFileDialog *SaveDialogFICHIERS() const;
    // 1-based file-type index the next dialog opens with.
    int filterIndex() const { return m_filterIndex; }

    // The file types as the dialog lists them, in index order.
    static QStringList filters();
    // Prefix + today's short date with blanks as separators.
    static QString proposedFileName(const QString &prefix);
    // "Le fichier NAME a bien été créé !" and nine blanks.
    static QString noticeText(const QString &filePath);
    // The folder the dialog opens in: ~/Tolvenar when it exists, else home.
    static QString initialFolder();

    static constexpr int kDialogOffsetX = 146;
    static constexpr int kDialogOffsetY = 136;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Places the dialog at a fixed offset from the main window's top-left corner.
    void SaveDialogPDFShow(QObject *sender);

    QPointer<QWidget> m_mainWindow;
    QPointer<SaveDialog> m_dialog;
    int m_filterIndex = 1;
};

} // namespace tolvenar::ui
