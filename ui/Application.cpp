// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"

#include "calc/QTCalculation.h"
#include "resources/Fonts.h"
#include "resources/Pictures.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

#include <exception>

namespace tolvenar::ui {

QString errorBoxText(const QString &message)
{
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

char decimalSeparatorOf(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    if (point.size() == 1 && point.front().unicode() > 0x20 && point.front().unicode() < 0x7f)
        return static_cast<char>(point.front().unicode());
    return '.';
}

namespace {

// Runs before the application object is made: the font configuration is read
// and the first pictures decoded meanwhile, each on a thread of its own.
int &beforeApplication(int &argc)
{
    resources::startFontConfiguration();
    // The window icon and the main window's pictures, in the order they are
    // shown.
    using resources::Picture;
    resources::startDecoding({Picture::AppIcon, Picture::BannerMain, Picture::PersonAlert,
                              Picture::IconReset, Picture::IconCopy, Picture::IconSave,
                              Picture::IconPrint, Picture::IconPrevious, Picture::IconNext,
                              Picture::IconFormulas, Picture::IconHelp, Picture::IconAbout,
                              Picture::IconQuit});
    return argc;
}

} // namespace

Application::Application(int &argc, char **argv)
    : QApplication(beforeApplication(argc), argv),
      m_decimalSeparator(decimalSeparatorOf(QLocale::system()))
{
    setApplicationName(QStringLiteral("tolvenar"));
    // Ties the windows to the menu entry: a Wayland compositor matches the
    // application id, X desktops the WM_CLASS the entry names.
    setDesktopFileName(QStringLiteral("org.example.Tolvenar"));
    // No display name: Qt would append it to every window title.
    setWindowIcon(QIcon(resources::pixmap(resources::Picture::AppIcon)));
    resources::installFonts();

    // Every text of the program is French, whatever the user's language: Qt's
    // own dialogs (the save dialog, its overwrite question) must be too.
    auto *qtTexts = new QTranslator(this);
    const bool loaded =
        qtTexts->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (loaded) {
        installTranslator(qtTexts);
    }
}

Application::~Application()
{
    // A command that fails early (the exporter's unusable folder) ends the
    // process while the start-up pictures may still be decoding.
    resources::finishDecoding();
}

void Application::showError(const QString &message)
{
    QMessageBox box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(QString::fromLatin1(kApplicationTitle));
    box.setIcon(QMessageBox::Critical);
    box.setTextFormat(Qt::PlainText);
    box.setText(errorBoxText(message));
    QPushButton *ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    // Commands raise errors and never catch them; this is the one place that
    // does, so a failed command is reported and the program carries on.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    } catch (...) {
        showError(QStringLiteral("Erreur inattendue"));
    }
    return false;
}

} // namespace tolvenar::ui
