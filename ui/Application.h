// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QString>

class QLocale;

namespace tolvenar::ui {

// The application title, shown on the task bar and atop the error box.
inline constexpr char kApplicationTitle[] = "TOLVENAR 1.0";

// The text of the error box: `message` with a period appended when its last
// character sorts after '.': "Erreur" and "Erreur ?" gain one, "Fini.",
// "Erreur !" and a text ending in a blank stay as they are.
QString errorBoxText(const QString &message);

// The decimal separator of `locale` for the ratios: its decimal point when
// that is one ASCII character, else '.'.
char decimalSeparatorOf(const QLocale &locale);

// The program's application object. Sets the title, the window icon, the
// fonts and the ratios' decimal separator from the regional settings; any
// error that escapes an event handler ends here and is shown in the error
// box (title "TOLVENAR 1.0", stop icon, OK), and the program goes on.
class Application : public QApplication
{
    Q_OBJECT
public:
    Application(int &argc, char **argv);
    ~Application() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // The ratios' decimal separator, read from the regional settings at start.
    char decimalSeparator() const { return m_decimalSeparator; }

    // Shows the error box for `message` (modal, over the active window).
    static void showError(const QString &message);

signals:
    // A later launch handed this running program a file to open (absolute).
    void openFileRequested(const QString &path);

private:
    char m_decimalSeparator;
};

} // namespace tolvenar::ui
