// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExportCommand.h"

#include "reports/ExportFilters.h"
#include "reports/QuickRep.h"
#include "reports/RegionalSettings.h"

#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <array>

#include <unistd.h>

namespace tolvenar::ui {

namespace {

struct FileType
{
    const char *description; // shown exactly so (UTF-8)
    const char *suffix;
};

// In the save dialog's order; the position + 1 is the file-type index.
constexpr std::array<FileType, reports::kExportTypeCount> kFileTypes = {{
    {" Fichiers Comma Separated Values [*.CSV)", "csv"},
    {" Fichiers Microsoft Word (*.DOC)", "doc"},
    {" Fichiers HyperText Markup Language (*.HTML)  ", "html"},
    {" Fichiers Acrobat Format (*.PDF)", "pdf"},
    {" Fichiers Rich Text Format (*.RTF)", "rtf"},
    {" Fichiers Texte (*.TXT)", "txt"},
    {" Fichiers Microsoft Excel (*.XLS)", "xls"},
    {" Fichiers Extensible Markup Language (*.XML)", "xml"},
}};

// What QFileDialog parses: "name (pattern)". The combo box then shows our
// exact descriptions in place of Qt's tidied names.
QStringList qtNameFilters()
{
    QStringList list;
    for (std::size_t i = 0; i < kFileTypes.size(); ++i) {
        list << QStringLiteral("type%1 (*.%2)").arg(i + 1).arg(QLatin1String(kFileTypes[i].suffix));
    }
    return list;
}

} // namespace

// The save dialog, with two corrections to what the name typed means:
// - a name ending with the extension of one of the eight types is written as
//   that type, whatever type was chosen (a ".pdf" file must be a PDF); any
//   other name gets the chosen type's extension;
// - a name too long for the file system is not refused silently (a greyed
//   button, or nothing at all on "Enregistrer"): the export is attempted and
//   fails with the same message as every other failure to create the file.
class SaveDialog : public QFileDialog
{
public:
    explicit SaveDialog(QWidget *parent) : QFileDialog(parent)
    {
        setOption(QFileDialog::DontUseNativeDialog);
    }

    void watchName()
    {
        m_name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        m_save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
        if (m_name == nullptr || m_save == nullptr)
            return;
        // Runs after the dialog's own check, which greys the button for a long name.
        connect(m_name, &QLineEdit::textChanged, this,
                [this](const QString &text) { m_save->setEnabled(!text.trimmed().isEmpty()); });
    }

    // The file chosen and its type (1 to 8), once accepted.
    QString chosenPath() const { return m_path; }
    int chosenType() const { return m_type; }

    void accept() override
    {
        const QStringList files = selectedFiles();
        auto *combo = findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        if (files.isEmpty() || m_name == nullptr || combo == nullptr ||
            QFileInfo(files.first()).isDir()) {
            QFileDialog::accept(); // a folder: the dialog opens it
            return;
        }
        QString path = files.first();
        int type = reports::exportTypeOfName(path);
        if (type == 0) {
            type = combo->currentIndex() + 1;
            const QString suffix = QLatin1Char('.') + reports::exportSuffix(type);
            path += suffix;
            m_name->setText(m_name->text() + suffix);
        } else if (combo->currentIndex() + 1 != type) {
            const QString typed = m_name->text();
            selectNameFilter(nameFilters().at(type - 1));
            m_name->setText(typed);
        }
        m_type = type;
        m_path = path;

        const QFileInfo info(path);
        const long nameMax =
            ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
        if (!info.exists() &&
            QFile::encodeName(info.fileName()).size() > (nameMax > 0 ? nameMax : 255)) {
            QDialog::accept(); // let the export say what is wrong
            return;
        }
        QFileDialog::accept(); // asks before overwriting
    }

private:
    QPointer<QLineEdit> m_name;
    QPointer<QPushButton> m_save;
    QString m_path;
    int m_type = 1;
};

ExportCommand::ExportCommand(QWidget *mainWindow) : QObject(mainWindow), m_mainWindow(mainWindow)
{
    m_dialog = new SaveDialog(mainWindow);
    m_dialog->setObjectName(QStringLiteral("SaveDialogFICHIERS"));
    m_dialog->setOption(QFileDialog::HideNameFilterDetails);
    m_dialog->setAcceptMode(QFileDialog::AcceptSave);
    m_dialog->setFileMode(QFileDialog::AnyFile);
    m_dialog->setWindowTitle(QStringLiteral(" Enregistrer les résultats"));
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // No places bar.
    if (auto *sidebar = m_dialog->findChild<QWidget *>(QStringLiteral("sidebar")))
        sidebar->hide();
    m_dialog->installEventFilter(this);
    // A name typed without extension takes the chosen type's.
    if (auto *combo = m_dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"))) {
        connect(combo, &QComboBox::currentIndexChanged, m_dialog, [this](int index) {
            if (index >= 0 && index < static_cast<int>(kFileTypes.size()))
                m_dialog->setDefaultSuffix(QLatin1String(kFileTypes[index].suffix));
        });
    }
    m_dialog->watchName();
}

QFileDialog *ExportCommand::SaveDialogFICHIERS() const
{
    return m_dialog;
}

QStringList ExportCommand::filters()
{
    QStringList list;
    for (const FileType &type : kFileTypes)
        list << QString::fromUtf8(type.description);
    return list;
}

QString ExportCommand::proposedFileName(const QString &prefix)
{
    return prefix + reports::FormatShortDate(QDate::currentDate());
}

QString ExportCommand::noticeText(const QString &filePath)
{
    return QStringLiteral("Le fichier ") + QFileInfo(filePath).fileName() +
           QStringLiteral(" a bien été créé !") + QString(9, QLatin1Char(' '));
}

QString ExportCommand::initialFolder()
{
    const QDir home = QDir::home();
    const QString own = home.filePath(QStringLiteral("Tolvenar"));
    return QFileInfo(own).isDir() ? own : home.absolutePath();
}

void ExportCommand::run(reports::QuickRep &report, const QString &prefix,
                        const std::function<void(const QString &notice)> &showNotice)
{
    report.Prepare();
    reports::SetDateSeparator(QLatin1Char(' '));

    // The file types are set afresh so the dialog shows them exactly as listed.
    m_dialog->setNameFilters(qtNameFilters());
    const QStringList shown = filters();
    auto *combo = m_dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
    m_dialog->selectNameFilter(qtNameFilters().at(m_filterIndex - 1));
    if (combo != nullptr) {
        for (int i = 0; i < combo->count() && i < shown.size(); ++i)
            combo->setItemText(i, shown.at(i));
    }
    m_dialog->setDefaultSuffix(QLatin1String(kFileTypes[m_filterIndex - 1].suffix));
    m_dialog->setDirectory(initialFolder());
    m_dialog->selectFile(proposedFileName(prefix));

    if (m_dialog->exec() != QDialog::Accepted)
        return;
    const QString path = m_dialog->chosenPath();
    if (path.isEmpty())
        return;
    m_filterIndex = m_dialog->chosenType();

    const auto filter = reports::createExportFilter(m_filterIndex, path);
    const QString note = reports::ExportToFilter(report, *filter);
    if (showNotice) {
        showNotice(noticeText(path));
        // The file is written, but its owner or group changed: say so.
        if (!note.isEmpty())
            showNotice(note.left(1).toUpper() + note.mid(1) + QLatin1Char('.'));
    }
}

bool ExportCommand::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog && event->type() == QEvent::Show)
        SaveDialogPDFShow(watched);
    return QObject::eventFilter(watched, event);
}

void ExportCommand::SaveDialogPDFShow(QObject *sender)
{
    auto *dialog = qobject_cast<QWidget *>(sender);
    if (dialog == nullptr || m_mainWindow == nullptr)
        return;
    const QPoint corner =
        m_mainWindow->frameGeometry().topLeft() + QPoint(kDialogOffsetX, kDialogOffsetY);
    // move() places the frame, keeping the size; this also overrides the
    // centring QDialog applies before showing.
    dialog->move(corner);
    dialog->update();
}

} // namespace tolvenar::ui
