#pragma once

#include "app/AppConfig.h"
#include "core/LabSettings.h"
#include "core/Parameters.h"
#include "core/Session.h"
#include "data/Database.h"

#include <memory>

namespace lis {

// The one object the shell hands around: the workstation configuration, the working
// connection, the session of the logged-in user, the parameter cache and the laboratory
// settings. Created by main() before the login dialog; lives until the process ends.
struct AppContext {
    static QString applicationTitle() { return QStringLiteral("检验信息系统"); }
    static QString systemCode() { return QStringLiteral("J"); }
    // The program's own version, compared with XT_YYXT00.XTBB00 at login.
    static QString programVersion() { return QStringLiteral("05.00.120416.000"); }

    AppConfig config;
    std::unique_ptr<Database> db; // the working connection; null until connectDatabase() succeeded
    Session session;
    Parameters params; // loaded at login for systemCode()
    LabSettings lab; // loaded by the main window (loadLabSettings)

    bool isConnected() const { return db != nullptr; }
    Database &database() { return *db; }
};

} // namespace lis
