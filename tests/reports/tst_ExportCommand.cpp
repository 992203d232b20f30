// SPDX-License-Identifier: GPL-3.0-or-later
// The export command with its save dialog, against a stand-in main window
// whose fields are named like the real one's. Runs as an unprivileged user
// (as_user.sh) so a read-only folder really is one.

#include "ReportFixture.h"
#include "reports/ExportFilters.h"
#include "reports/Impression.h"
#include "reports/ImpressionBis.h"
#include "reports/RegionalSettings.h"
#include "tests/support/Files.h"
#include "tests/support/GuiTest.h"
#include "ui/ExportCommand.h"
#include "ui/Principal.h"
#include "ui/widgets/SpinEditInteger.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <stdexcept>

#include <sys/stat.h>

using namespace tolvenar;

namespace {

using test::readFile;

// Looked up by the object name Qt gives this child inside its own widget-based file dialog. The
// result is null when no such child exists.
QComboBox *typeCombo(QWidget *dialog)
{
    return dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
}

QLineEdit *nameEdit(QWidget *dialog)
{
    return dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// What the dialog showed when it opened.
struct Seen
{
    QString title;
    QString objectName;
    QWidget *parent = nullptr;
    QPoint position;
    QStringList types;
    // Counted from 0 as the combo box does, while ExportType values count from 1, hence the `+ 1`
    // and `- 1` where the two meet. It stays -1 if the dialog has no type combo.
    int typeIndex = -1;
    QString proposedName;
    QString folder;
};

// Must run while the dialog is open. It copies plain values, so a test can compare them after the
// dialog has closed. A widget that is not a file dialog gives the defaults, which then fail the
// comparisons.
Seen look(QWidget *widget)
{
    auto *dialog = qobject_cast<QFileDialog *>(widget);
    Seen s;
    if (dialog == nullptr)
        return s;
    s.title = dialog->windowTitle();
    s.objectName = dialog->objectName();
    s.parent = dialog->parentWidget();
    // The frame corner, title bar included, because the tests measure it from the main window's
    // frame corner.
    s.position = dialog->frameGeometry().topLeft();
    if (QComboBox *combo = typeCombo(dialog)) {
        for (int i = 0; i < combo->count(); ++i)
            s.types << combo->itemText(i);
        s.typeIndex = combo->currentIndex();
    }
    s.proposedName = nameEdit(dialog) ? nameEdit(dialog)->text() : QString();
    s.folder = dialog->directory().absolutePath();
    return s;
}

// Answers the save dialog as a user would: picks a type, types a path, saves.
void save(QWidget *widget, int typeIndex, const QString &path)
{
    auto *dialog = qobject_cast<QFileDialog *>(widget);
    QVERIFY(dialog != nullptr);
    // 0 keeps the type the dialog offers. Other values are ExportType numbers: 4 selects row 3,
    // the fourth entry of the list.
    if (typeIndex > 0) {
        QComboBox *combo = typeCombo(dialog);
        QVERIFY(combo != nullptr);
        combo->setCurrentIndex(typeIndex - 1);
        // setCurrentIndex() alone does not emit activated(), which Qt reserves for a choice made
        // by the user. The dialog switches its filter on that signal, so it is sent by hand.
        emit combo->activated(typeIndex - 1);
    }
    // The tests pass a full path, so the folder the dialog opened in does not matter here. The
    // cast below is needed because accept() is protected in QFileDialog and public in QDialog; the
    // call is virtual and still runs the file dialog's version.
    nameEdit(dialog)->setText(path);
    // Saved from the dialog's own loop, once this answer has returned, so
    // that the overwrite question it may ask can be answered in turn.
    QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); });
}

// The save dialog is the same widget at every export, and the fixture
// answers it again only if it saw it hidden in between, which back-to-back
// exports leave no time for: show it another modal dialog in between.
void letTheWatcherForgetTheSaveDialog()
{
    QDialog other;
    other.setWindowTitle(QStringLiteral("separator"));
    // Queued before exec(), which blocks until the dialog closes; the answer has to be waiting by
    // then.
    test::expectModal([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
    other.exec();
}

} // namespace

// Drives one ExportCommand through the real save dialog and compares what the dialog offered, the
// notice or error, and the files left on disk. All tests but the last, which builds a real main
// window, share one window, two reports and one command, so state carries over. Qt Test runs the
// slots in the order they are declared, and some rely on it: dialogAndNotice() chooses XML, which
// the next two tests expect to be offered again, and the second export creates the folder the
// third one saves into.
class ExportCommandTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    // Declared ahead of the command and the reports, which hold plain pointers to it. Members are
    // destroyed in reverse order, so the window goes last of the four.
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<ui::ExportCommand> m_command;
    std::unique_ptr<reports::TQuickReportImage> m_corrected;
    std::unique_ptr<reports::TQuickReportImageBis> m_predicted;
    // Filled by the callback handed to run(). An empty list after an export means no success
    // notice was given.
    QStringList m_notices;

    // Runs one export; `answer` handles the dialog.
    void exportWith(reports::QuickRep &report, const QString &prefix,
                    test::ModalWatcher::Answer answer)
    {
        // The order matters: the separator dialog uses up its own answer first, then the answer
        // for the save dialog is queued, then run() opens that dialog and blocks. An exception
        // from run() is not caught here, so exports that should fail go through
        // runExpectingError() instead.
        letTheWatcherForgetTheSaveDialog();
        test::expectModal(std::move(answer));
        m_command->run(report, prefix, [this](const QString &n) { m_notices << n; });
    }

    // Runs the export whose answers are queued; returns the error it raised.
    QString runExpectingError()
    {
        // The caller queues the answers for each dialog beforehand. An empty result means run()
        // returned normally, either saved or cancelled; another exception type would pass through
        // and fail the test.
        try {
            m_command->run(*m_corrected, QStringLiteral("Intervalle QT corrigé_"),
                           [this](const QString &n) { m_notices << n; });
        } catch (const std::runtime_error &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set before the command exists, so that the folders it starts from lie in the temporary
        // home and not in that of the user running the test.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // The expected dates are written in the French order, for example 05 03 2013 for 5 March.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));

        // A stand-in for the main window: one named line edit per field.
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("Form1"));
        const test::FieldTexts fields = test::fieldTexts(QStringLiteral("Féminin"), 75, 420, 380);
        // The key becomes the object name, which is how the source below finds the field again.
        // The window owns the edits as their parent.
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            auto *edit = new QLineEdit(it.value(), m_window.get());
            edit->setObjectName(it.key());
        }
        // A known position, since the save dialog is placed relative to this window.
        m_window->setGeometry(120, 80, 790, 560);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Reads the edit each time a name is asked for, so the text is the current one. An unknown
        // name gives an empty string.
        const reports::FieldTextSource source = [w = m_window.get()](const QString &name) {
            auto *edit = w->findChild<QLineEdit *>(name);
            return edit ? edit->text() : QString();
        };
        m_corrected = std::make_unique<reports::TQuickReportImage>(source);
        m_predicted = std::make_unique<reports::TQuickReportImageBis>(source);
        m_command = std::make_unique<ui::ExportCommand>(m_window.get());
    }

    // Qt Test calls this before each data row too, so no row sees the notices of the one before.
    void init() { m_notices.clear(); }
    void cleanup() { TOLVENAR_VERIFY_DIALOGS(); }

    // The regional short date, with the regional separator until an export
    // sets a blank, which then stays.
    void dateSeparator_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("regional");
        QTest::addColumn<QString>("blank");
        QTest::newRow("fr_FR dd/MM/yyyy")
            << QLocale(QLocale::French, QLocale::France) << "05/03/2013"
            << "05 03 2013";
        // No padding here: month 3, day 5 and a two-digit year give 3/5/13, where the French row
        // pads to 05/03/2013.
        QTest::newRow("en_US M/d/yy")
            << QLocale(QLocale::English, QLocale::UnitedStates) << "3/5/13"
            << "3 5 13";
        QTest::newRow("de_DE dd.MM.yy") << QLocale(QLocale::German, QLocale::Germany) << "05.03.13"
                                        << "05 03 13";
    }

    void dateSeparator()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, regional);
        QFETCH(QString, blank);
        const QDate day(2013, 3, 5);
        // The separator is shared state that outlives a row. Without this reset the second row
        // would start with the blank left by the first, and its regional form would not match.
        reports::ResetDateSeparatorForTest();
        QCOMPARE(reports::FormatShortDate(day, locale), regional);
        reports::SetDateSeparator(QLatin1Char(' '));
        QCOMPARE(reports::FormatShortDate(day, locale), blank);
    }

    void proposedName_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("dateFormat"); // today as the proposed name must show it
        QTest::newRow("fr_FR") << QLocale(QLocale::French, QLocale::France) << "dd MM yyyy";
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << "M d yy";
    }

    void proposedName()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, dateFormat);
        // Changed before the export, which has to take its date format from the default locale.
        QLocale::setDefault(locale);
        // Puts the regional separator back, so that the blank found at the end was set by this
        // export and not by an earlier test.
        reports::ResetDateSeparatorForTest();
        Seen seen;
        exportWith(*m_predicted, QStringLiteral("Intervalle QT théorique_"), [&](QWidget *dialog) {
            seen = look(dialog);
            // Cancelled once the name has been read. The separator check below therefore also
            // shows that a cancelled export sets the blank.
            qobject_cast<QDialog *>(dialog)->reject();
        });
        // Restored before the first comparison: a failing QCOMPARE returns at once and would leave
        // the American locale to the tests that follow.
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        // Prefix and date only: no folder, no extension.
        QCOMPARE(seen.proposedName, QStringLiteral("Intervalle QT théorique_") +
                                        locale.toString(QDate::currentDate(), dateFormat));
        // The blank separator stays after the export.
        QCOMPARE(reports::DateSeparator(), QLatin1Char(' '));
        QVERIFY(m_notices.isEmpty());
    }

    void dialogAndNotice()
    {
        const QString folder = m_home.filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/Intervalle QT corrigé_test.xml");
        Seen seen;
        exportWith(*m_corrected, QStringLiteral("Intervalle QT corrigé_"), [&](QWidget *dialog) {
            // Looked at first, because save() overwrites the proposed name and the type.
            seen = look(dialog);
            save(dialog, int(reports::ExportType::Xml), path);
        });
        QCOMPARE(seen.title, QStringLiteral(" Enregistrer les résultats"));
        QCOMPARE(seen.objectName, QStringLiteral("SaveDialogFICHIERS"));
        QCOMPARE(seen.parent, m_window.get());
        // The dialog sits 146 pixels right of and 136 below the window's frame corner.
        QCOMPARE(seen.position, m_window->frameGeometry().topLeft() + QPoint(146, 136));
        // Compared character for character, so the leading and trailing blanks and the brackets
        // count. The order counts too: save() turns an ExportType into a row of this list.
        QCOMPARE(seen.types, (QStringList{
                                 QStringLiteral(" Fichiers Comma Separated Values [*.CSV)"),
                                 QStringLiteral(" Fichiers Microsoft Word (*.DOC)"),
                                 QStringLiteral(" Fichiers HyperText Markup Language (*.HTML)  "),
                                 QStringLiteral(" Fichiers Acrobat Format (*.PDF)"),
                                 QStringLiteral(" Fichiers Rich Text Format (*.RTF)"),
                                 QStringLiteral(" Fichiers Texte (*.TXT)"),
                                 QStringLiteral(" Fichiers Microsoft Excel (*.XLS)"),
                                 QStringLiteral(" Fichiers Extensible Markup Language (*.XML)"),
                             }));
        // ~/Tolvenar does not exist yet: the home folder.
        QCOMPARE(seen.folder, QDir(m_home.path()).absolutePath());

        // The notice gives the file name without its folder, and the blanks at its end are part of
        // the expected text.
        QCOMPARE(m_notices, QStringList{QStringLiteral("Le fichier Intervalle QT corrigé_test.xml "
                                                       "a bien été créé !         ")});
        const QByteArray written = readFile(path);
        QVERIFY(written.startsWith("<?xml"));
        // The first check would pass for an empty document; this one shows that the report's
        // labels reached the file.
        QVERIFY(written.contains("<label name=\"QRLabel58\""));
    }

    // The type chosen last is offered again; the dialog follows the window.
    void secondExportRemembersTypeAndFollowsTheWindow()
    {
        // With this folder present the dialog must open in it, where the previous test, without
        // it, saw the home folder.
        QVERIFY(QDir().mkpath(m_home.filePath(QStringLiteral("Tolvenar"))));
        m_window->move(300, 200);
        // A window manager may carry out the move later, so the test polls until the frame has
        // arrived. The dialog's position is worked out from it.
        QTRY_COMPARE(m_window->frameGeometry().topLeft(), QPoint(300, 200));
        Seen seen;
        const QString path = m_home.filePath(QStringLiteral("Tolvenar/second"));
        exportWith(*m_predicted, QStringLiteral("Intervalle QT théorique_"), [&](QWidget *dialog) {
            seen = look(dialog);
            save(dialog, 0, path); // keep the offered type
        });
        // XML was chosen in dialogAndNotice(), and this test did not touch the combo before
        // looking.
        QCOMPARE(seen.typeIndex + 1, int(reports::ExportType::Xml));
        // The frame corner is now at (300, 200), so the dialog belongs at (446, 336). A position
        // kept from the first export would fail.
        QCOMPARE(seen.position, QPoint(300 + 146, 200 + 136));
        QCOMPARE(seen.folder, QDir(m_home.filePath(QStringLiteral("Tolvenar"))).absolutePath());
        QCOMPARE(seen.proposedName,
                 QStringLiteral("Intervalle QT théorique_") +
                     QDate::currentDate().toString(QStringLiteral("dd MM yyyy")));
        // A name without extension gets the offered type's.
        QVERIFY(readFile(path + QStringLiteral(".xml")).startsWith("<?xml"));
        // The heading of the predicted report, which shows that run() used the report it was given
        // this time.
        QVERIFY(
            readFile(path + QStringLiteral(".xml")).contains("Evaluer l' intervalle QT théorique"));
        QCOMPARE(m_command->filterIndex(), int(reports::ExportType::Xml));
    }

    // Saving the proposed name as it stands: the chosen type's extension is
    // added and the file lands in the initial folder.
    void proposedNameTakesTheTypesExtension()
    {
        // Neither name nor type is touched. XML is still the remembered type, and the folder is
        // the one made by the previous test.
        exportWith(*m_corrected, QStringLiteral("Intervalle QT corrigé_"), [](QWidget *dialog) {
            QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->accept(); });
        });
        const QString name = QStringLiteral("Intervalle QT corrigé_") +
                             QDate::currentDate().toString(QStringLiteral("dd MM yyyy")) +
                             QStringLiteral(".xml");
        QCOMPARE(m_notices, QStringList{QStringLiteral("Le fichier ") + name +
                                        QStringLiteral(" a bien été créé !         ")});
        QVERIFY(readFile(m_home.filePath(QStringLiteral("Tolvenar/") + name)).startsWith("<?xml"));
    }

    void cancelWritesNothing()
    {
        // Earlier tests have left files here, so the listing is compared with itself before and
        // after, not with an empty one.
        const QStringList before =
            QDir(m_home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        exportWith(*m_corrected, QStringLiteral("Intervalle QT corrigé_"),
                   [](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
        QVERIFY(m_notices.isEmpty());
        QCOMPARE(QDir(m_home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    }

    // A folder without write access: the error leaves run(), naming the file
    // and the reason whatever the type, no notice, and the file already there
    // is untouched.
    void readOnlyFolder_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("csv") << int(reports::ExportType::Csv) << "r.csv";
        QTest::newRow("xls") << int(reports::ExportType::Xls) << "r.xls";
        QTest::newRow("pdf") << int(reports::ExportType::Pdf) << "r.pdf";
        QTest::newRow("html") << int(reports::ExportType::Html) << "r.html";
    }

    void readOnlyFolder()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        {
            // The inner scope closes the file, which flushes its contents, before the folder loses
            // write access.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier contents");
        }
        // Without the write bit nothing can be created, renamed or removed in the folder, but it
        // can still be entered and listed, which the checks below need.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Root is not held back by permission bits. The probe stops the test there with a clear
        // message instead of letting the export succeed.
        QFile probe(dir.filePath(QStringLiteral("probe")));
        QVERIFY2(!probe.open(QIODevice::WriteOnly),
                 "folder still writable: run through as_user.sh");

        // exportWith() takes a single answer and this export opens two dialogs, so both are queued
        // here, in the order they appear.
        letTheWatcherForgetTheSaveDialog();
        test::expectModal([&](QWidget *dialog) { save(dialog, type, path); });
        // The dialog's own overwrite question, answered yes.
        test::expectModal([](QWidget *box) {
            auto *question = qobject_cast<QMessageBox *>(box);
            QVERIFY(question != nullptr);
            question->button(QMessageBox::Yes)->click();
        });
        const QString error = runExpectingError();
        // Write access comes back before the comparisons, since a failing one returns early and
        // the temporary folder could then not be emptied.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        QCOMPARE(error, QStringLiteral("Impossible de créer le fichier ") + path +
                            QStringLiteral(" : permission refusée"));
        QVERIFY(m_notices.isEmpty());
        QCOMPARE(readFile(path), QByteArray("earlier contents"));
        // The old file alone: no temporary or partial file stays beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{name});
    }

    // A typed extension of one of the eight types decides the type; any
    // other name keeps the chosen type and gets its extension.
    void typedExtension_data()
    {
        // `chosen` is the type picked in the dialog, `type` the one that must be written, and
        // `start` the first bytes that tell the formats apart.
        QTest::addColumn<int>("chosen");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("pdf typed, csv chosen")
            << int(reports::ExportType::Csv) << "rapport.pdf"
            << "rapport.pdf" << int(reports::ExportType::Pdf) << QByteArray("%PDF");
        // The extension is recognised whatever its case, and the name is written as typed, not
        // lowered.
        QTest::newRow("upper-case CSV typed, pdf chosen")
            << int(reports::ExportType::Pdf) << "RAPPORT.CSV"
            << "RAPPORT.CSV" << int(reports::ExportType::Csv) << QByteArray("\xEF\xBB\xBF");
        // ".v2" is none of the known extensions, so it counts as part of the name: the new
        // extension is added after it and does not replace it.
        QTest::newRow("unknown extension keeps the chosen type")
            << int(reports::ExportType::Xml) << "rapport.v2"
            << "rapport.v2.xml" << int(reports::ExportType::Xml) << QByteArray("<?xml");
        // The short spelling also means HTML, and the file keeps ".htm" without a second
        // extension.
        QTest::newRow("htm typed, pdf chosen")
            << int(reports::ExportType::Pdf) << "rapport.htm"
            << "rapport.htm" << int(reports::ExportType::Html) << QByteArray("<!DOCTYPE html>");
        QTest::newRow("xls typed, rtf chosen") << int(reports::ExportType::Rtf) << "patient 12.xls"
                                               << "patient 12.xls" << int(reports::ExportType::Xls)
                                               << QByteArray::fromHex("D0CF11E0A1B11AE1");
    }

    void typedExtension()
    {
        QFETCH(int, chosen);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(int, type);
        QFETCH(QByteArray, start);
        QTemporaryDir dir;
        exportWith(*m_corrected, QStringLiteral("Intervalle QT corrigé_"),
                   [&](QWidget *dialog) { save(dialog, chosen, dir.filePath(typed)); });
        // One file with exactly the expected name; a second one under another extension would show
        // up here.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        QVERIFY(readFile(dir.filePath(written)).startsWith(start));
        QCOMPARE(m_notices, QStringList{QStringLiteral("Le fichier ") + written +
                                        QStringLiteral(" a bien été créé !         ")});
        // The next export opens with the type actually written.
        QCOMPARE(m_command->filterIndex(), type);
    }

    // What the dialog is given may not be a plain file: only a regular file
    // is replaced (through a link, as editors do, keeping its mode), a new
    // one gets 0666 less the umask, anything else is refused with its reason.
    void targets_data()
    {
        // An empty reason means the export must succeed. The dialog asks about overwriting when
        // the path leads to something that exists, so a dangling link raises no question.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("asks"); // the dialog's overwrite question
        QTest::addColumn<QString>("reason");
        QTest::newRow("fifo") << "fifo" << true
                              << "c'est un tube nommé (FIFO), pas un fichier ordinaire";
        QTest::newRow("dangling link")
            << "dangling link" << false << "c'est un lien symbolique qui ne mène à aucun fichier";
        QTest::newRow("link to a fifo")
            << "link to a fifo" << true
            << "c'est un lien vers un tube nommé (FIFO), pas vers un fichier ordinaire";
        QTest::newRow("link to a file") << "link to a file" << true << "";
        QTest::newRow("new file") << "new" << false << "";
    }

    void targets()
    {
        QFETCH(QString, kind);
        QFETCH(bool, asks);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        const QString pipe = dir.filePath(QStringLiteral("pipe"));
        const QString real = dir.filePath(QStringLiteral("real.pdf"));
        // Matches both "fifo" and "link to a fifo". The pipe is then either renamed to the target
        // path or linked from it.
        if (kind.contains(QLatin1String("fifo")))
            QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        if (kind == QLatin1String("fifo"))
            QVERIFY(QFile::rename(pipe, path));
        if (kind == QLatin1String("link to a fifo"))
            QVERIFY(QFile::link(pipe, path));
        if (kind == QLatin1String("dangling link"))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere")), path));
        if (kind == QLatin1String("link to a file")) {
            QFile old(real);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier contents");
            old.close();
            // A mode that a new file could not get under the umask set below, so finding 0604
            // afterwards shows that it was kept.
            QCOMPARE(::chmod(QFile::encodeName(real).constData(), 0604), 0);
            QVERIFY(QFile::link(real, path));
        }
        // lstat() describes the entry itself and does not follow a link. For a new file it fails
        // and the struct stays zeroed; `before` is read only in the refused cases, where the entry
        // exists.
        struct stat before
        {
        };
        ::lstat(QFile::encodeName(path).constData(), &before);

        letTheWatcherForgetTheSaveDialog();
        test::expectModal(
            [&](QWidget *dialog) { save(dialog, int(reports::ExportType::Pdf), path); });
        // The queue has to match the dialogs that will really open, so this answer is added only
        // for the targets that raise the question.
        if (asks) {
            test::expectModal([](QWidget *box) {
                auto *question = qobject_cast<QMessageBox *>(box);
                QVERIFY(question != nullptr);
                question->button(QMessageBox::Yes)->click();
            });
        }
        // The umask belongs to the whole process, so it is put back right after the export, ahead
        // of any check that could return. The local variable hides the function's name, hence the
        // `::` in the calls.
        const mode_t umask = ::umask(027);
        const QString error = runExpectingError();
        ::umask(umask);

        struct stat after
        {
        };
        ::lstat(QFile::encodeName(path).constData(), &after);
        if (!reason.isEmpty()) {
            QCOMPARE(error, QStringLiteral("Impossible de créer le fichier ") + path +
                                QStringLiteral(" : ") + reason);
            QVERIFY(m_notices.isEmpty());
            // Same mode and same inode: the pipe or link is the very one that was there, not a
            // replacement.
            QCOMPARE(after.st_mode, before.st_mode);
            QCOMPARE(after.st_ino, before.st_ino);
            return;
        }
        QCOMPARE(error, QString());
        QCOMPARE(m_notices,
                 QStringList{QStringLiteral("Le fichier r.pdf a bien été créé !         ")});
        if (kind == QLatin1String("new")) {
            // 0666 less the umask 027 leaves 0640.
            QCOMPARE(after.st_mode & 07777, mode_t(0640));
            return;
        }
        // The link itself must survive. The new contents and the old mode are looked for in the
        // file it leads to.
        QVERIFY(S_ISLNK(after.st_mode));
        QVERIFY(readFile(real).startsWith("%PDF"));
        struct stat written
        {
        };
        ::stat(QFile::encodeName(real).constData(), &written);
        QCOMPARE(written.st_mode & 07777, mode_t(0604));
    }

    // A name too long for the file system: the same error for every type and
    // every length, never a greyed button or a silent refusal.
    void nameTooLong_data()
    {
        // Common Linux file systems allow 255 bytes for one name, counted in bytes and not in
        // characters. The rows go past that in different ways.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        // 300 characters: more than the dialog itself accepts.
        QTest::newRow("csv, 300 characters")
            << int(reports::ExportType::Csv) << QString(300, QLatin1Char('a')) + ".csv";
        // 250 characters but 500 bytes in UTF-8.
        QTest::newRow("html, 250 accented characters")
            << int(reports::ExportType::Html) << QString(250, QChar(0xE9)) + ".html";
        // 253 letters plus ".pdf" make 257 bytes, so the name is too long only once its extension
        // is counted.
        QTest::newRow("pdf, 253 characters with its extension")
            << int(reports::ExportType::Pdf) << QString(253, QLatin1Char('b')) + ".pdf";
    }

    void nameTooLong()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        letTheWatcherForgetTheSaveDialog();
        bool enabled = false;
        // save() calls accept() and so goes round the button. Here the button itself is read and
        // clicked, because a greyed one is among the outcomes to rule out.
        test::expectModal([&](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            QComboBox *combo = typeCombo(dialog);
            combo->setCurrentIndex(type - 1);
            emit combo->activated(type - 1);
            nameEdit(dialog)->setText(path);
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QPushButton *saveButton = buttons->button(QDialogButtonBox::Save);
            enabled = saveButton->isEnabled();
            // Closing the dialog lets run() return, so the test fails at the check on `enabled`
            // instead of waiting on a button that cannot be pressed.
            if (!enabled) {
                dialog->reject();
                return;
            }
            QTimer::singleShot(0, saveButton, [saveButton] { saveButton->click(); });
            // A click that changes nothing would leave the dialog open.
            QTimer::singleShot(3000, dialog, [dialog] { dialog->reject(); });
        });
        const QString error = runExpectingError();
        QVERIFY(enabled);
        QCOMPARE(error, QStringLiteral("Impossible de créer le fichier ") + path +
                            QStringLiteral(" : nom de fichier trop long"));
        QVERIFY(m_notices.isEmpty());
        // No shortened name and no temporary file may be left in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // The export icon of the real main window, when the file cannot be
    // written: the error reaches the error box through the click, and the
    // window goes on working.
    void exportIconShowsTheErrorAndCarriesOn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.csv"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier contents");
        }
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        ui::TForm1 form('.');
        const reports::FieldTextSource source = [&form](const QString &name) {
            return form.fieldText(name);
        };
        reports::TQuickReportImage corrected(source);
        reports::TQuickReportImageBis predicted(source);
        form.setReports(&corrected, &predicted);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // Three dialogs follow one click: the save dialog, its overwrite question and the error
        // box. Their answers are queued in that order before the click.
        letTheWatcherForgetTheSaveDialog();
        test::expectModal(
            [&](QWidget *dialog) { save(dialog, int(reports::ExportType::Csv), path); });
        test::expectModal([](QWidget *box) {
            auto *question = qobject_cast<QMessageBox *>(box);
            QVERIFY(question != nullptr);
            question->button(QMessageBox::Yes)->click();
        });
        QString shown;
        QString title;
        test::expectModal([&](QWidget *box) {
            auto *error = qobject_cast<QMessageBox *>(box);
            QVERIFY(error != nullptr);
            // Copied while the box is open, as the click on OK closes it.
            shown = error->text();
            title = error->windowTitle();
            test::clickDialogButton(box, QStringLiteral("OK"));
        });
        QTest::mouseClick(form.client()->findChild<QWidget *>(QStringLiteral("Image6")),
                          Qt::LeftButton);
        // Waits until all three answers have been used, so the texts below are filled in before
        // they are compared.
        QTRY_COMPARE(test::ModalWatcher::instance().pendingCount(), 0);
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner);
        // The same message as in readOnlyFolder(), with a full stop added by the time it reaches
        // the box.
        QCOMPARE(shown, QStringLiteral("Impossible de créer le fichier ") + path +
                            QStringLiteral(" : permission refusée."));
        QCOMPARE(title, QStringLiteral("TOLVENAR 1.0"));
        QCOMPARE(readFile(path), QByteArray("earlier contents"));

        auto *rate =
            form.client()->findChild<ui::SpinEditInteger *>(QStringLiteral("EDITFREQUENCE"));
        // A rate of 75 beats per minute gives an interval of 60000 / 75 = 800 ms, so the window
        // still recalculates after the error.
        rate->setValue(75);
        QCOMPARE(form.fieldText(QStringLiteral("EDITINTERVALLE")), QStringLiteral("800"));
    }
};

TOLVENAR_GUI_TEST_MAIN(ExportCommandTest)
#include "tst_ExportCommand.moc"
