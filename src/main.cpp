// lis: the laboratory client. Start sequence, login, password age, then the main window.
#include "app/AppContext.h"
#include "app/LoginFlow.h"
#include "app/PasswordChange.h"
#include "app/SessionLog.h"
#include "app/StartUp.h"
#include "app/ui/ChangePasswordDialog.h"
#include "app/ui/InterimMainWindow.h"
#include "app/ui/LoginDialog.h"
#include "data/DbError.h"
#include "ui/ui/WidgetInteraction.h"

#include <QApplication>
#include <QDate>
#include <QMessageBox>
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

void closeSession(lis::AppContext &ctx)
{
    if (!ctx.isConnected() || !ctx.session.isLoggedIn())
        return;
    try {
        lis::closeSessionLog(ctx.database(), ctx.session, lis::SessionEnd::ProgramExit);
    } catch (const lis::DbError &e) {
        std::fprintf(stderr, "lis: could not close the session log: %s\n", qPrintable(e.engineText()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (!displayAvailable()) {
        std::fprintf(stderr, "lis: no display available (set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM=offscreen)\n");
        return 2;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("lis"));
    QApplication::setApplicationDisplayName(lis::AppContext::applicationTitle());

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
        int rc = 0;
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

        lis::InterimMainWindow window(ctx);
        window.show();
        rc = app.exec();
        closeSession(ctx);
        return rc;
    } catch (const lis::DbError &e) {
        ui.error(e.engineText());
        closeSession(ctx);
        return 1;
    }
}
