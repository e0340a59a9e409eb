#pragma once

#include "app/MainWindowNotices.h"
#include "app/MainWindowSession.h"
#include "core/Interaction.h"
#include "core/Registry.h"
#include "data/DbError.h"
#include "ui/ui/BaseForm.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTabBar;
class QTimer;
class QToolBar;

namespace lis {

struct AppContext;

// Dialogs of the login machinery the main window opens. Each returns whether it completed
// (a new user took over, the screen was unlocked, the reviewer logged in...).
struct MainWindowHooks {
    std::function<bool(QWidget *parent)> switchUser; // TfrmLogout in switch mode
    std::function<bool(QWidget *parent)> lock; // TfrmLogout in lock mode
    std::function<bool(QWidget *parent)> changePassword; // TfrmChangePasswd
    std::function<bool(QWidget *parent)> reviewerLogin; // TfrmSHRDL
    std::function<bool(QWidget *parent)> groupChoice; // TfrmJY_XZJYXZ
    std::function<void()> closeSession; // CloseSessionLog on exit
    // A fatal condition of the start-up step: show it and end the program (the default shows the
    // error dialog and quits the application).
    std::function<void(const FatalStartError &)> fatal;
};

// TfrmMain: the multiple-document frame of the laboratory client.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(AppContext &app, Registry registry, MainWindowHooks hooks = {}, Interaction *ui = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    // ChildShow: opens (or brings forward) the form registered under the name. Returns the form's
    // window, or nullptr when nothing opened (the reason was reported). `function` names the
    // action in the error message.
    QWidget *childShow(const QString &formName, const QString &function = {});

    // Runs the start-up step (PrepareSession, module rights, status bar...). The first show runs
    // it by itself; tests call it directly. False when a fatal condition ended the start.
    bool prepare();

    QAction *action(const QString &name) const { return m_actions.value(name); }
    QAction *menuItem(const QString &id) const { return m_items.value(id); }
    QMdiArea *mdiArea() const { return m_mdi; }
    QToolBar *toolBar() const { return m_toolBar; }
    QLabel *statusPanel(int index) const;
    QMenu *reportMenu() const { return m_reportMenu; }
    QGroupBox *notificationBox() const { return m_box; }
    QTabBar *windowTabs() const { return m_tabs; }
    const ShellState &shellState() const { return m_state; }
    Interaction &interaction() { return *m_ui; }
    IdleLogoff &idleLogoff() { return m_idle; }

    // Report notification: one poll (the 60-second timer calls it).
    void pollUrgentReports();
    // OK in the work-number box.
    void confirmReportTaker(const QString &workNumber, const QString &password);
    // Notice pop-up: one poll of unread notices.
    void pollNotices();
    // "系统注销": switch user.
    void switchUser();
    void updateStatusBar();
    void syncWindowTabs();

signals:
    void childOpened(QWidget *form);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildNotificationBox();
    void buildWindowTabs();
    void applyRights();
    void rebuildReportMenu();
    void applySkin();
    void armIdleLogoff();
    void registerWindowActions();
    FormContext formContext();
    void dispatch(const Registry::Handler &handler, const QString &name, const QString &caption, const QString &formName);
    void runAction(const QString &name);
    void runMenuItem(const QString &id, const QString &formName);
    void openRequestEntry();
    void openCalculator();
    void openSqlTool();
    void openAbout();
    void openNoticeList();
    void chooseSkin();
    void reviewerLogout();
    void showUrgentBox();
    void hideUrgentBox();
    void openUrgentList(qint64 takerId);
    void checkNoticesAfterLogin();
    void reportDbError(const DbError &e);
    QMdiSubWindow *findChild(const QString &formName) const;
    QString programDir() const;

    AppContext &m_app;
    Registry m_registry;
    MainWindowHooks m_hooks;
    std::unique_ptr<Interaction> m_ownUi;
    Interaction *m_ui = nullptr;
    ShellState m_state;
    IdleLogoff m_idle;
    bool m_prepared = false;
    bool m_closing = false;
    bool m_lampRed = false;

    QMdiArea *m_mdi = nullptr;
    QToolBar *m_toolBar = nullptr;
    QMenu *m_reportMenu = nullptr;
    QMenu *m_helpMenu = nullptr;
    QAction *m_reportMenuAction = nullptr;
    QList<QAction *> m_rightsHelpItems;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QAction *> m_items;
    QLabel *m_panels[6] = {};
    QGroupBox *m_box = nullptr;
    QLineEdit *m_boxWorkNumber = nullptr;
    QLineEdit *m_boxPassword = nullptr;
    QLabel *m_lamp = nullptr;
    QPoint m_dragStart;
    QTabBar *m_tabs = nullptr;
    QWidget *m_tabPanel = nullptr;
    QTimer *m_reportTimer = nullptr;
    QTimer *m_lampTimer = nullptr;
    QTimer *m_idleTimer = nullptr;
    QTimer *m_clockTimer = nullptr;
    QTimer *m_noticeTimer = nullptr;
    QTimer *m_tabTimer = nullptr;
    QPointer<QWidget> m_noticePopup;
};

// Registers the shell's own windows (the parameter screens). The main window adds the handlers of
// its own commands (switch user, lock, window arrangement...) itself, unless the registry has one.
void registerShell(Registry &registry);

// The main window of a logged-in session, with the shell's windows registered besides what the
// features registered in `registry`.
std::unique_ptr<QMainWindow> createMainWindow(AppContext &app, Registry registry = {}, MainWindowHooks hooks = {});

} // namespace lis
