#pragma once

#include "app/ui/LoginDialog.h"

namespace lis {

// TfrmLogout: switch of user ("注销", button "确定(&Y)") or the lock screen ("该系统被<name>锁定",
// button "解锁(&Y)", the work number fixed to the current user). On success the old session-log
// row is closed, a new one opened and the new user published into the context.
class LogoutDialog : public LoginDialog {
    Q_OBJECT
public:
    enum class Kind { SwitchUser, Lock };
    LogoutDialog(AppContext &ctx, LoginBackend &backend, Kind kind, QWidget *parent = nullptr)
        : LoginDialog(ctx, backend, kind == Kind::Lock ? LoginFlow::Mode::Lock : LoginFlow::Mode::Switch, parent)
    {
    }
};

} // namespace lis
