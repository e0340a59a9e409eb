// lis: the laboratory client. Start sequence, login, password age, then the main window.
#include "app/AppContext.h"
#include "app/LoginFlow.h"
#include "app/PasswordChange.h"
#include "app/SessionLog.h"
#include "app/StartUp.h"
#include "app/ui/Appearance.h"
#include "app/ui/ChangePasswordDialog.h"
#include "app/ui/GroupChoiceDialog.h"
#include "app/ui/LoginDialog.h"
#include "app/ui/LogoutDialog.h"
#include "app/ui/MainWindow.h"
#include "app/ui/MessageDialog.h"
#include "app/ui/ReviewerLoginDialog.h"
#include "core/Registry.h"
#include "data/DbError.h"
#include "dictionaries/ui/DictionariesForms.h"
#include "printing/ui/PrintingForms.h"
#include "results/ui/ResultsForms.h"
#include "specimen/ui/SpecimenForms.h"
#include "ui/ui/WidgetInteraction.h"

#include <QApplication>
#include <QDate>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Without a display QApplication aborts with a long platform-plugin message; say it in one line.
bool displayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

// CloseSessionLog on program exit: the leaving time of the session's row, and the workstation's
// service window is given back. Runs once, however the program ends.
void closeSession(lis::AppContext &ctx)
{
    if (!ctx.isConnected() || !ctx.session.isLoggedIn() || ctx.session.sessionLogNo <= 0)
        return;
    try {
        lis::closeSessionLog(ctx.database(), ctx.session, lis::SessionEnd::ProgramExit);
    } catch (const lis::DbError &e) {
        std::fprintf(stderr, "lis: could not close the session log: %s\n", qPrintable(e.engineText()));
    }
}

// Ends the running program from inside the main window (a lock or switch dialog whose user chose to
// leave, five failed attempts, a fatal start-up condition): the session log is closed here, so the
// main window's closing question is not asked again.
void endProgram(lis::AppContext &ctx, int code)
{
    closeSession(ctx);
    QTimer::singleShot(0, qApp, [code] { QCoreApplication::exit(code); });
}

// TfrmLogout in switch or lock mode. True when a user (the same one, for a lock) took over.
bool runLogout(lis::AppContext &ctx, lis::LoginBackend &backend, lis::LogoutDialog::Kind kind, QWidget *parent)
{
    lis::LogoutDialog dialog(ctx, backend, kind, parent);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (!accepted && dialog.endProgram()) {
        endProgram(ctx, dialog.fatal() ? 1 : 0);
        return false;
    }
    return accepted;
}

lis::MainWindowHooks shellHooks(lis::AppContext &ctx, lis::LoginBackend &backend)
{
    lis::MainWindowHooks hooks;
    hooks.switchUser = [&ctx, &backend](QWidget *parent) { return runLogout(ctx, backend, lis::LogoutDialog::Kind::SwitchUser, parent); };
    hooks.lock = [&ctx, &backend](QWidget *parent) { return runLogout(ctx, backend, lis::LogoutDialog::Kind::Lock, parent); };
    hooks.changePassword = [&ctx](QWidget *parent) {
        lis::ChangePasswordDialog dialog(ctx.database(), ctx.session, ctx.params, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    hooks.reviewerLogin = [&ctx](QWidget *parent) {
        lis::ReviewerLoginDialog dialog(ctx.database(), ctx.session, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    hooks.groupChoice = [&ctx](QWidget *parent) {
        lis::WidgetInteraction ui(parent);
        return lis::runGroupChoice(ctx.database(), ctx.session, ui, parent);
    };
    hooks.closeSession = [&ctx] { closeSession(ctx); };
    hooks.fatal = [&ctx](const lis::FatalStartError &fatal) {
        lis::ErrorReport report;
        report.caption = fatal.caption;
        report.message = fatal.message;
        report.details = fatal.details;
        lis::MessageDialog dialog(report, {}, QApplication::activeWindow());
        dialog.exec();
        endProgram(ctx, 1);
    };
    return hooks;
}

} // namespace

int main(int argc, char **argv)
{
    if (!displayAvailable()) {
        std::fprintf(stderr, "lis: no display available (set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM=offscreen)\n");
        return 2;
    }
    QApplication app(argc, argv);
    // No application display name: the window system would append it to every caption, and the
    // captions are the system's own ("检验信息管理系统", "检 验 管 理 系 统", "注意"...). The start
    // sequence names the application with its title.
    QApplication::setApplicationName(QStringLiteral("lis"));
    QApplication::setWindowIcon(lis::programIcon());
    if (!lis::installChineseTranslations(app))
        std::fprintf(stderr, "lis: Qt's Chinese translations are not installed (qt6-translations-l10n); Qt's own buttons stay English\n");

    lis::AppContext ctx;
    lis::WidgetInteraction ui;
    try {
        lis::StartOutcome start = lis::runStartSequence(ctx, lis::configDirFromArguments(QApplication::arguments()));
        switch (start.status) {
        case lis::StartOutcome::Status::UpdateStarted:
            return 0;
        case lis::StartOutcome::Status::AlreadyRunning:
            ui.inform(start.message, start.caption);
            return 1;
        case lis::StartOutcome::Status::Continue:
            break;
        }

        lis::ShellLoginBackend backend;
        {
            lis::LoginDialog login(ctx, backend);
            if (login.exec() != QDialog::Accepted)
                return login.fatal() ? 1 : 0;
        }

        // An expired password must be renewed before work starts (not for automatic logins).
        if (!ctx.session.automaticLogin && lis::passwordRenewalDue(ctx.database(), ctx.session.staffId, QDate::currentDate())) {
            lis::ConfirmPasswordDialog renew(ctx.database(), ctx.session.staffId, lis::ConfirmPasswordDialog::Page::Renew);
            if (renew.exec() != QDialog::Accepted || !renew.changed()) {
                closeSession(ctx);
                return 0;
            }
        }

        lis::Registry registry;
        lis::registerPrinting(registry);
        lis::registerDictionaries(registry);
        lis::registerResults(registry);
        lis::registerSpecimen(registry);
        std::unique_ptr<QMainWindow> window = lis::createMainWindow(ctx, std::move(registry), shellHooks(ctx, backend));
        // Fill the screen even where no window manager honours the maximised state.
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            window->setGeometry(screen->availableGeometry());
        window->showMaximized();
        const int rc = app.exec();
        closeSession(ctx);
        return rc;
    } catch (const lis::DbError &e) {
        lis::MessageDialog::showDbError(e);
        closeSession(ctx);
        return 1;
    }
}
