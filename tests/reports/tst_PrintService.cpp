// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's print when the print service misbehaves: the private
// scheduler (with_cupsd.sh) hung by SIGSTOP, then stopped for good. The
// window must stay painted and answer while it waits, say when the job was
// not taken in time, and say when the service cannot be reached.

#include "reports/Printing.h"
#include "tests/ui/PrincipalFixture.h"
#include "ui/PrintSending.h"

#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>

#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace tolvenar;
using namespace tolvenar::test::principal;

namespace {

const QString kPrintQuestion =
    QStringLiteral("Imprimer le contenu de la fiche en cours ?         ");

// Counts the window's paint events while the sending box is up.
class PaintsWhileSending : public QObject
{
public:
    explicit PaintsWhileSending(QWidget *window) { window->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QWidget *box = QApplication::activeModalWidget();
            if (box != nullptr && box->objectName() == QLatin1String(ui::PrintSending::kObjectName))
                ++count;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Started again whatever the test's outcome, for the tests after it.
struct Resumed
{
    pid_t pid;
    ~Resumed() { ::kill(pid, SIGCONT); }
};

} // namespace

class PrintService : public PrincipalFixture
{
    Q_OBJECT

    pid_t m_cupsd = 0;
    std::unique_ptr<reports::TQuickReportImage> m_corrected;
    std::unique_ptr<reports::TQuickReportImageBis> m_predicted;

    // The error box the print ends with; its text.
    std::shared_ptr<QString> expectErrorBox()
    {
        auto text = std::make_shared<QString>();
        test::expectModal([text](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            QVERIFY(box != nullptr);
            *text = box->text();
            test::clickDialogButton(dialog, QStringLiteral("OK"));
        });
        return text;
    }

private slots:
    void initTestCase()
    {
        m_cupsd = pid_t(qEnvironmentVariableIntValue("TOLVENAR_TEST_CUPSD_PID"));
        QVERIFY2(m_cupsd > 0, "run through tests/reports/with_cupsd.sh");
    }
    void init()
    {
        openForm();
        const auto fields = [form = m_form.get()](const QString &n) { return form->fieldText(n); };
        m_corrected = std::make_unique<reports::TQuickReportImage>(fields);
        m_predicted = std::make_unique<reports::TQuickReportImageBis>(fields);
        m_form->setReports(m_corrected.get(), m_predicted.get());
    }
    void cleanup()
    {
        closeForm();
        m_corrected.reset();
        m_predicted.reset();
    }

    void hungServiceKeepsTheWindowLiveAndIsReported()
    {
        reports::SetPrintTimeout(std::chrono::seconds(3));
        QCOMPARE(::kill(m_cupsd, SIGSTOP), 0);
        const Resumed resumed{m_cupsd};
        PaintsWhileSending paints(m_form.get());
        QString sending; // the box is gone once the print returns
        answerNext(kPrintQuestion, QStringLiteral("&Oui"));
        test::expectModal([&](QWidget *box) {
            sending = box->objectName();
            m_form->update(); // must be painted while the job waits
        });
        const auto error = expectErrorBox();
        click("Image2");

        QCOMPARE(sending, QLatin1String(ui::PrintSending::kObjectName));
        QVERIFY(paints.count > 0);
        QVERIFY2(error->startsWith(QStringLiteral("Impossible d'imprimer")), qPrintable(*error));
        QVERIFY2(error->contains(QStringLiteral("n'a pas pris le travail en 3 s")),
                 qPrintable(*error));
    }

    // "Annuler" ends the wait at once: the window answers the user meanwhile.
    void waitIsCancelled()
    {
        reports::SetPrintTimeout(std::chrono::seconds(60));
        QCOMPARE(::kill(m_cupsd, SIGSTOP), 0);
        const Resumed resumed{m_cupsd};
        answerNext(kPrintQuestion, QStringLiteral("&Oui"));
        test::expectModal([](QWidget *box) {
            auto *progress = qobject_cast<QProgressDialog *>(box);
            QVERIFY(progress != nullptr);
            test::clickDialogButton(box, QStringLiteral("Annuler"));
        });
        QElapsedTimer clock;
        clock.start();
        click("Image2"); // no error box: the user gave up
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    }

    // Runs last: the scheduler does not come back.
    void stoppedServiceIsReported()
    {
        reports::SetPrintTimeout(std::chrono::seconds(20));
        const int pidfd = int(::syscall(SYS_pidfd_open, m_cupsd, 0));
        QVERIFY(pidfd >= 0);
        QCOMPARE(::kill(m_cupsd, SIGTERM), 0);
        pollfd gone{pidfd, POLLIN, 0};
        QCOMPARE(::poll(&gone, 1, 30000), 1);
        ::close(pidfd);

        answerNext(kPrintQuestion, QStringLiteral("&Oui"));
        const auto error = expectErrorBox();
        click("Image2");
        QVERIFY2(error->startsWith(QStringLiteral("Impossible d'imprimer : le service "
                                                  "d'impression ne peut pas être joint (")),
                 qPrintable(*error));
    }
};

TOLVENAR_GUI_TEST_MAIN(PrintService)
#include "tst_PrintService.moc"
