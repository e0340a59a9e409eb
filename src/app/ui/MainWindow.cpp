/*
 * Builds the multi-document main window and runs everything around the forms it opens: actions,
 * menus and toolbar from shared definitions, a six-panel status bar with a clock set to the
 * server's time, window tabs, a draggable urgent-report box, notice polling and idle log-off. The
 * constructor only builds widgets and timers. The database work happens in prepare(), which runs
 * after the first show and again after each switch of user; it applies rights, the team choice,
 * idle log-off and the skin. A command goes through runAction or runMenuItem to a Registry handler
 * when one is registered, and otherwise to childShow, which follows decideOpen's choice to raise,
 * call, or create a child or modal form.
 */
#include "app/ui/MainWindow.h"
#include "app/AppTexts.h"

#include "app/AppContext.h"
#include "app/GroupChoice.h"
#include "app/LoginReviewer.h"
#include "app/MainWindowActions.h"
#include "app/SessionLog.h"
#include "core/StaffCheck.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/MainWindowNotices.h"
#include "app/ui/MessageDialog.h"
#include "app/ui/SqlToolDialog.h"
#include "app/ui/SystemParamsWindows.h"
#include "ui/ui/WidgetInteraction.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace lis {

// ---- Main window ----

MainWindow::MainWindow(AppContext &app, Registry registry, MainWindowHooks hooks, Interaction *ui, QWidget *parent)
    : QMainWindow(parent)
    , m_app(app)
    , m_registry(std::move(registry))
    , m_hooks(std::move(hooks))
{
    // Without an Interaction from the caller the window makes and owns a WidgetInteraction; m_ui
    // points to whichever one is used.
    if (!ui) {
        m_ownUi = std::make_unique<WidgetInteraction>(this);
        ui = m_ownUi.get();
    }
    m_ui = ui;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(app::texts::mainWindow::caption());
    // The window's own handlers go into the registry first, so they are already there when the
    // actions are built and triggered.
    registerWindowActions();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mdi = new QMdiArea(central);
    m_mdi->setObjectName(QStringLiteral("MDIClient"));
    layout->addWidget(m_mdi, 1);
    setCentralWidget(central);

    buildActions();
    buildMenus();
    buildToolBar();
    buildStatusBar();
    buildNotificationBox();
    buildWindowTabs();

    m_state.workstation = workstationSettings(m_app.config.lis);

    // The clock of the status bar follows the server: its offset is measured once, here.
    if (m_app.isConnected()) {
        try {
            // The offset is server time minus local time in milliseconds; a server 2 s ahead gives
            // 2000. A database error leaves it 0, so the clock then shows local time.
            m_state.serverClockOffsetMs = QDateTime::currentDateTime().msecsTo(m_app.database().serverNow());
        } catch (const DbError &) {
            m_state.serverClockOffsetMs = 0;
        }
    }
    m_clockTimer = new QTimer(this);
    m_clockTimer->setInterval(1000);
    // Panel 5 is the clock. It exists because buildStatusBar ran above, and the direct tick fills
    // it before the timer's first second has passed.
    const auto tick = [this] { m_panels[5]->setText(statusClockText(QDateTime::currentDateTime().addMSecs(m_state.serverClockOffsetMs))); };
    connect(m_clockTimer, &QTimer::timeout, this, tick);
    tick();
    m_clockTimer->start();

    m_reportTimer = new QTimer(this);
    m_reportTimer->setObjectName(QStringLiteral("Timer_JZBG"));
    // The urgent-report poll starts at once. pollUrgentReports stops it while its question or the
    // box is on screen.
    m_reportTimer->setInterval(kUrgentPollMs);
    connect(m_reportTimer, &QTimer::timeout, this, &MainWindow::pollUrgentReports);
    m_reportTimer->start();

    m_lampTimer = new QTimer(this);
    m_lampTimer->setObjectName(QStringLiteral("tmrWJZ"));
    m_lampTimer->setInterval(kLampBlinkMs);
    // The lamp alternates between red and yellow at each tick; showUrgentBox and hideUrgentBox
    // start and stop this timer.
    connect(m_lampTimer, &QTimer::timeout, this, [this] {
        m_lampRed = !m_lampRed;
        m_lamp->setStyleSheet(
            QStringLiteral("background:%1; border-radius:8px;").arg(m_lampRed ? QStringLiteral("red") : QStringLiteral("yellow")));
    });

    m_idleTimer = new QTimer(this);
    m_idleTimer->setObjectName(QStringLiteral("tmrZDZX"));
    m_idleTimer->setInterval(1000);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        // m_idle counts the seconds. When it reports the limit, the timer stops and switchUser
        // runs; a declined or unavailable switch rearms it there, and a successful one rearms it
        // through prepare.
        if (m_idle.tick()) {
            m_idleTimer->stop();
            switchUser();
        }
    });
    // The filter sits on the whole application, so a key or mouse event in any window resets the
    // idle count; the destructor removes it again.
    qApp->installEventFilter(this);

    m_noticeTimer = new QTimer(this);
    connect(m_noticeTimer, &QTimer::timeout, this, &MainWindow::pollNotices);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
}

void MainWindow::buildActions()
{
    for (const ActionDef &def : mainActions()) {
        auto *a = new QAction(def.textInMenu(), this);
        a->setObjectName(def.name);
        a->setToolTip(def.caption);
        a->setVisible(def.visible);
        if (!def.shortcut.isEmpty())
            a->setShortcut(QKeySequence(def.shortcut));
        // Until applyRights runs after login, only the actions for which isSessionAction holds are
        // enabled.
        a->setEnabled(isSessionAction(def.name));
        if (def.name == actions::toolBar()) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        const QString name = def.name;
        connect(a, &QAction::triggered, this, [this, name] { runAction(name); });
        addAction(a); // shortcuts work whether or not the action sits in a menu
        m_actions.insert(def.name, a);
    }
}

void MainWindow::buildMenus()
{
    for (const MenuDef &def : mainMenus()) {
        QMenu *menu = menuBar()->addMenu(def.title);
        for (const MenuEntry &e : def.entries) {
            switch (e.kind) {
            case MenuEntry::Kind::Separator:
                menu->addSeparator();
                break;
            case MenuEntry::Kind::Action:
                // An Action entry reuses the QAction made in buildActions, so the menu entry and
                // the shortcut share one enabled state.
                menu->addAction(m_actions.value(e.id));
                break;
            case MenuEntry::Kind::Item: {
                QAction *item = menu->addAction(e.caption);
                item->setObjectName(e.id);
                const QString id = e.id, form = e.formName;
                connect(item, &QAction::triggered, this, [this, id, form] { runMenuItem(id, form); });
                // Plain items are kept in m_items by id; runMenuItem reads their text back as the
                // caption.
                m_items.insert(e.id, item);
                break;
            }
            }
        }
        // The help menu is found by its title prefix. The report menu goes in before it, or at the
        // end of the menu bar when there is no help menu (insertMenu with null appends).
        if (def.title.startsWith(app::texts::mainWindow::helpMenuPrefix()))
            m_helpMenu = menu;
    }
    m_reportMenu = new QMenu(app::texts::mainWindow::reportMenu(), this);
    m_reportMenuAction = menuBar()->insertMenu(m_helpMenu ? m_helpMenu->menuAction() : nullptr, m_reportMenu);
    // The report menu stays hidden until rebuildReportMenu finds reports for the user.
    m_reportMenuAction->setVisible(false);
}

void MainWindow::buildToolBar()
{
    m_toolBar = addToolBar(app::texts::mainWindow::toolBarTitle());
    m_toolBar->setObjectName(QStringLiteral("CoolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const QString &entry : toolBarEntries()) {
        if (entry == QLatin1String("-")) {
            m_toolBar->addSeparator();
            continue;
        }
        // A button of its own with the fixed short caption: a button showing the menu action itself
        // would take the action's menu text back whenever the rights switch the action on or off.
        auto *a = new QAction(toolBarHint(entry), this);
        a->setObjectName(QStringLiteral("tb_") + entry);
        a->setToolTip(toolBarHint(entry));
        // A toolbar button mirrors its menu action's enabled and visible state and triggers that
        // action. An entry with no such action runs as a menu item with an empty form name.
        if (QAction *menuAction = m_actions.value(entry)) {
            a->setEnabled(menuAction->isEnabled());
            a->setVisible(menuAction->isVisible());
            connect(menuAction, &QAction::enabledChanged, a, &QAction::setEnabled);
            connect(menuAction, &QAction::visibleChanged, a, [a, menuAction] { a->setVisible(menuAction->isVisible()); });
            connect(a, &QAction::triggered, menuAction, &QAction::trigger);
        } else {
            const QString id = entry;
            connect(a, &QAction::triggered, this, [this, id] { runMenuItem(id, {}); });
        }
        m_toolBar->addAction(a);
    }
    m_toolBar->addSeparator();
    QAction *close = m_toolBar->addAction(app::texts::mainWindow::closeButton());
    close->setObjectName(QStringLiteral("tb_close"));
    close->setToolTip(app::texts::mainWindow::closeHint());
    // The close button goes through closeEvent, so it asks the same question as closing the
    // window.
    connect(close, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::buildStatusBar()
{
    // The widths are in pixels. Panel 4 takes the stretch, and only panel 1 keeps its default
    // alignment.
    static const int widths[6] = { 70, 70, 80, 140, 290, 60 };
    for (int i = 0; i < 6; ++i) {
        m_panels[i] = new QLabel(this);
        m_panels[i]->setObjectName(QStringLiteral("SBarPanel%1").arg(i));
        m_panels[i]->setMinimumWidth(widths[i]);
        // The clock panel must hold a whole date and time in the font in use.
        if (i == 5)
            m_panels[i]->setMinimumWidth(std::max(widths[i],
                m_panels[i]->fontMetrics().horizontalAdvance(statusClockText(QDateTime(QDate(2000, 12, 28), QTime(20, 0)))) + 12));
        if (i != 1)
            m_panels[i]->setAlignment(Qt::AlignCenter);
        m_panels[i]->setFrameShape(QFrame::StyledPanel);
        statusBar()->addPermanentWidget(m_panels[i], i == 4 ? 1 : 0);
    }
    statusBar()->setObjectName(QStringLiteral("SBar"));
}

QLabel *MainWindow::statusPanel(int index) const
{
    // An index outside 0 to 5 gives null rather than reading past the six panels.
    return index >= 0 && index < 6 ? m_panels[index] : nullptr;
}

void MainWindow::buildNotificationBox()
{
    // The box is a child of the central widget but sits in no layout, so it floats over the MDI
    // area and showUrgentBox places it by hand.
    m_box = new QGroupBox(app::texts::urgent::boxTitle(), centralWidget());
    m_box->setObjectName(QStringLiteral("grpGHPWD"));
    m_box->setAutoFillBackground(true);
    auto *form = new QFormLayout;
    m_boxWorkNumber = new QLineEdit(m_box);
    m_boxWorkNumber->setObjectName(QStringLiteral("edtGH0000"));
    m_boxPassword = new QLineEdit(m_box);
    m_boxPassword->setObjectName(QStringLiteral("edtPWD000"));
    m_boxPassword->setEchoMode(QLineEdit::Password);
    form->addRow(app::texts::mainWindow::boxWorkNumber(), m_boxWorkNumber);
    form->addRow(app::texts::mainWindow::boxPassword(), m_boxPassword);
    auto *ok = new QPushButton(app::texts::mainWindow::boxOk(), m_box);
    ok->setObjectName(QStringLiteral("BtnOK"));
    auto *cancel = new QPushButton(app::texts::mainWindow::boxCancel(), m_box);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_lamp = new QLabel(m_box);
    m_lamp->setObjectName(QStringLiteral("ald1"));
    m_lamp->setFixedSize(16, 16);
    m_lamp->setStyleSheet(QStringLiteral("background:yellow; border-radius:8px;"));
    auto *lampRow = new QHBoxLayout;
    lampRow->addWidget(m_lamp);
    lampRow->addWidget(new QLabel(app::texts::mainWindow::boxLamp(), m_box));
    lampRow->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *v = new QVBoxLayout(m_box);
    v->addLayout(lampRow);
    v->addLayout(form);
    v->addLayout(buttons);
    m_box->hide();
    // Through the event filter the box can be dragged by its background.
    m_box->installEventFilter(this);
    connect(m_boxWorkNumber, &QLineEdit::returnPressed, m_boxPassword, qOverload<>(&QWidget::setFocus));
    // Enter in the work number moves to the password field, and Enter there clicks OK.
    connect(m_boxPassword, &QLineEdit::returnPressed, ok, &QPushButton::click);
    connect(ok, &QPushButton::clicked, this, [this] { confirmReportTaker(m_boxWorkNumber->text(), m_boxPassword->text()); });
    connect(cancel, &QPushButton::clicked, this, [this] {
        hideUrgentBox();
        // The notification comes back at the next poll rather than never again.
        m_reportTimer->start();
    });
}

void MainWindow::buildWindowTabs()
{
    m_tabPanel = new QWidget(centralWidget());
    m_tabPanel->setObjectName(QStringLiteral("pnlTabs"));
    auto *h = new QHBoxLayout(m_tabPanel);
    h->setContentsMargins(0, 0, 0, 0);
    m_tabs = new QTabBar(m_tabPanel);
    m_tabs->setObjectName(QStringLiteral("TabSet"));
    m_tabs->setDocumentMode(true);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    QFont f(app::texts::mainWindow::tabFont());
    f.setPointSize(9);
    m_tabs->setFont(f);
    m_tabs->setContextMenuPolicy(Qt::CustomContextMenu);
    h->addWidget(m_tabs, 1);
    m_tabPanel->setMinimumHeight(23);
    static_cast<QVBoxLayout *>(centralWidget()->layout())->addWidget(m_tabPanel);
    // The tabs show unless the setting, trimmed and upper-cased, is "N"; when they are hidden the
    // sync timer never starts.
    const bool shown = m_app.config.login.sfxsgjl.trimmed().toUpper() != QLatin1String("N");
    m_tabPanel->setVisible(shown);
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        // Each tab carries its subwindow in its data, so a click activates that subwindow
        // directly.
        if (auto *sub = m_tabs->tabData(index).value<QMdiSubWindow *>())
            m_mdi->setActiveSubWindow(sub);
    });
    connect(m_tabs, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const int index = m_tabs->tabAt(pos);
        auto *sub = index >= 0 ? m_tabs->tabData(index).value<QMdiSubWindow *>() : nullptr;
        if (!sub)
            return;
        QMenu menu(this);
        QAction *close = menu.addAction(app::texts::mainWindow::closeTab());
        if (menu.exec(m_tabs->mapToGlobal(pos)) == close)
            sub->close();
    });
    const QString icons = QDir(programDir()).filePath(app::texts::mainWindow::tabIconsFile());
    // The icon path is kept as a property and read back by syncWindowTabs; without the file, the
    // tabs have no icon.
    if (QFileInfo::exists(icons))
        m_tabs->setProperty("tabIcon", icons);
    m_tabTimer = new QTimer(this);
    // The tabs are brought in line with the subwindows by polling every 200 ms, not by subwindow
    // signals.
    m_tabTimer->setInterval(200);
    connect(m_tabTimer, &QTimer::timeout, this, &MainWindow::syncWindowTabs);
    if (shown)
        m_tabTimer->start();
}

void MainWindow::syncWindowTabs()
{
    const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
    // The tabs are rebuilt only when their count, order or a title differs from the subwindow
    // list. A renamed child rebuilds every tab, while an unchanged list only moves the current
    // tab.
    bool same = m_tabs->count() == subs.size();
    for (int i = 0; same && i < subs.size(); ++i)
        same = m_tabs->tabData(i).value<QMdiSubWindow *>() == subs[i] && m_tabs->tabText(i) == subs[i]->windowTitle();
    if (!same) {
        const QString iconFile = m_tabs->property("tabIcon").toString();
        while (m_tabs->count())
            m_tabs->removeTab(0);
        for (QMdiSubWindow *sub : subs) {
            const int i = iconFile.isEmpty() ? m_tabs->addTab(sub->windowTitle()) : m_tabs->addTab(QIcon(iconFile), sub->windowTitle());
            m_tabs->setTabData(i, QVariant::fromValue(sub));
        }
    }
    QMdiSubWindow *active = m_mdi->activeSubWindow();
    for (int i = 0; i < m_tabs->count(); ++i)
        if (m_tabs->tabData(i).value<QMdiSubWindow *>() == active && m_tabs->currentIndex() != i)
            m_tabs->setCurrentIndex(i);
}

QString MainWindow::programDir() const
{
    return QCoreApplication::applicationDirPath();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // prepare runs once, from the event loop after the first show, so the window is already
    // visible before the database work and any fatal dialog.
    if (!m_prepared) {
        m_prepared = true;
        QTimer::singleShot(0, this, [this] {
            if (prepare())
                checkNoticesAfterLogin();
        });
    }
}

bool MainWindow::prepare()
{
    // The flag is set here too because switchUser calls prepare directly.
    m_prepared = true;
    if (!m_app.isConnected())
        return false;
    try {
        // A fatal condition sets m_closing, so the later close skips the question, the exit
        // handlers and the session log. Without a fatal hook, the message dialog is shown and the
        // application exits with code 1 from the event loop.
        if (auto fatal = prepareSession(m_app, m_state, QPrinterInfo::defaultPrinterName())) {
            m_closing = true;
            if (m_hooks.fatal) {
                m_hooks.fatal(*fatal);
            } else {
                ErrorReport report;
                report.caption = fatal->caption;
                report.message = fatal->message;
                report.details = fatal->details;
                MessageDialog dialog(report, {}, this);
                dialog.exec();
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
            }
            return false;
        }
        applyRights();
        // A team the (new) user may not work in does not carry over; the choice comes after.
        revalidateTestGroup(m_app.database(), m_app.session);
        // The status bar is filled for the new user before the team choice, and again after it for
        // the chosen team.
        updateStatusBar();
        if (m_app.lab.JY_SFCYXZDL && m_hooks.groupChoice)
            m_hooks.groupChoice(this);
        updateStatusBar(); // the team chosen
        armIdleLogoff();
        // The toolbar's visibility follows the checkable toolbar action, which starts checked.
        m_toolBar->setVisible(m_actions.value(actions::toolBar())->isChecked());
        applySkin();
        // The background is a JPEG beside the program with the executable's base name; an
        // executable named app uses app.jpg.
        const QString background
            = QDir(programDir()).filePath(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".jpg"));
        if (QFileInfo::exists(background))
            m_mdi->setBackground(QBrush(QPixmap(background)));
    } catch (const DbError &e) {
        reportDbError(e);
        return false;
    }
    return true;
}

void MainWindow::applyRights()
{
    applyShellRights(m_app.database(), m_app.session.staffId, m_app.session.systemCode, m_state);
    // Every action's enabled state comes from m_state as filled by applyShellRights.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(m_state.isEnabled(it.key()));
    // The query tool reads every table: only for those who keep the permission dictionary.
    if (QAction *sql = m_items.value(actions::sqlTool()))
        sql->setEnabled(m_app.session.staffId == 0 || m_state.isEnabled(actions::rightsDictionary()));
    rebuildReportMenu();
    // The notice and skin items are added to the help menu only once; m_rightsHelpItems stops them
    // being added again at each switch of user.
    if (m_rightsHelpItems.isEmpty() && m_helpMenu) {
        m_helpMenu->addSeparator();
        QAction *notices = m_helpMenu->addAction(app::texts::mainWindow::noticesItem());
        notices->setObjectName(actions::notices());
        connect(notices, &QAction::triggered, this, &MainWindow::openNoticeList);
        QAction *skin = m_helpMenu->addAction(app::texts::mainWindow::skinItem());
        skin->setObjectName(actions::skin());
        connect(skin, &QAction::triggered, this, &MainWindow::chooseSkin);
        m_rightsHelpItems << notices << skin;
        m_items.insert(actions::notices(), notices);
        m_items.insert(actions::skin(), skin);
    }
}

void MainWindow::rebuildReportMenu()
{
    m_reportMenu->clear();
    for (const ReportEntry &r : m_state.reports) {
        QAction *a = m_reportMenu->addAction(r.caption);
        a->setObjectName(r.moduleCode);
        const QString code = r.moduleCode, caption = r.caption;
        connect(a, &QAction::triggered, this, [this, code, caption] { childShow(code, caption); });
    }
    // The report menu shows only when the user has at least one report.
    m_reportMenuAction->setVisible(!m_state.reports.empty());
}

void MainWindow::updateStatusBar()
{
    const StatusBarLayout layout = statusBarLayout(m_app.session, m_app.params);
    for (int i = 0; i < 5; ++i)
        m_panels[i]->setText(layout.texts[i]);
    // Panel 1 hides when the layout gives it a width of zero.
    m_panels[1]->setVisible(layout.widths[1] > 0);
    if (QAction *a = m_items.value(actions::reviewerLogin()))
        a->setVisible(layout.reviewerItemsVisible);
    if (QAction *a = m_items.value(actions::reviewerLogout()))
        a->setVisible(layout.reviewerItemsVisible);
}

void MainWindow::armIdleLogoff()
{
    // The idle log-off is set from the local setting and the lab parameter. When m_idle is
    // inactive, the timer stays stopped.
    m_idle.configure(m_app.config.lis.sfqyzdzx, m_app.lab.JY_XTZDZXSJJG);
    if (m_idle.isActive())
        m_idleTimer->start();
    else
        m_idleTimer->stop();
}

void MainWindow::applySkin()
{
    // The skin file is looked for under skins beside the program, then under the configuration
    // directory. When no file is found the style sheet is empty, which drops any skin applied
    // before.
    QString path = skinFilePath(QDir(programDir()).filePath(QStringLiteral("skins")), m_state.skin);
    if (path.isEmpty() && !m_app.config.configDir.isEmpty())
        path = skinFilePath(QDir(m_app.config.configDir).filePath(QStringLiteral("skins")), m_state.skin);
    QString sheet;
    if (!path.isEmpty()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            sheet = QString::fromUtf8(f.readAll());
    }
    qApp->setStyleSheet(sheet);
}

void MainWindow::chooseSkin()
{
    QString dir = QDir(programDir()).filePath(QStringLiteral("skins"));
    if (!QFileInfo::exists(dir) && !m_app.config.configDir.isEmpty())
        dir = QDir(m_app.config.configDir).filePath(QStringLiteral("skins"));
    // A cancelled choice changes nothing. The name is saved for the user before it is applied, so
    // a database failure keeps the old skin.
    const auto chosen = m_ui->askChoice(app::texts::mainWindow::skinItem(), availableSkins(dir), app::texts::mainWindow::skinItem());
    if (!chosen)
        return;
    try {
        saveSkinName(m_app.database(), m_app.session.staffId, *chosen);
        m_state.skin = *chosen;
        applySkin();
    } catch (const DbError &e) {
        reportDbError(e);
    }
}

QMdiSubWindow *MainWindow::findChild(const QString &formName) const
{
    // Forms are matched by Registry::formKey on both sides, not by their exact object names.
    const QString key = Registry::formKey(formName);
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->widget() && Registry::formKey(sub->widget()->objectName()) == key)
            return sub;
    return nullptr;
}

QWidget *MainWindow::childShow(const QString &formName, const QString &function)
{
    QStringList open;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->widget())
            open << sub->widget()->objectName();
    // The decision uses the object names of the open children; childShow sets each of them from
    // the registry name when it creates the form.
    const OpenDecision d = decideOpen(m_registry, formName, open, function);
    switch (d.kind) {
    case OpenDecision::Kind::Error:
        m_ui->error(d.message);
        return nullptr;
    case OpenDecision::Kind::BringToFront: {
        QMdiSubWindow *sub = findChild(formName);
        // A minimised child is restored before it is activated.
        if (sub->isMinimized())
            sub->showNormal();
        m_mdi->setActiveSubWindow(sub);
        sub->raise();
        return sub->widget();
    }
    case OpenDecision::Kind::Call: {
        // The call opens its own window and reports its own outcome.
        try {
            return d.form->create(formContext(), this);
        } catch (const DbError &e) {
            reportDbError(e);
            return nullptr;
        }
    }
    case OpenDecision::Kind::CreateChild:
    case OpenDecision::Kind::CreateModal:
        break;
    }
    QWidget *form = nullptr;
    try {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Modal forms get the main window as parent. Child forms get none, because the MDI area
        // adopts them. The wait cursor is restored on both the normal and the error path.
        form = d.form->create(formContext(), d.kind == OpenDecision::Kind::CreateModal ? this : nullptr);
        QApplication::restoreOverrideCursor();
    } catch (const DbError &e) {
        QApplication::restoreOverrideCursor();
        reportDbError(e);
        return nullptr;
    }
    // A factory may return null, and that is reported as a form that is not available.
    if (!form) {
        m_ui->error(formNotAvailableMessage(formName, function));
        return nullptr;
    }
    form->setObjectName(d.form->name);
    if (d.kind == OpenDecision::Kind::CreateModal) {
        // A QDialog form runs modally here and gives back null. Any other widget becomes an
        // application-modal window that is deleted when it closes.
        if (auto *dialog = qobject_cast<QDialog *>(form)) {
            dialog->exec();
            dialog->deleteLater();
            return nullptr;
        }
        form->setParent(this, Qt::Dialog);
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->setWindowModality(Qt::ApplicationModal);
        form->show();
        return form;
    }
    form->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(form);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A form that closes itself (its own cancel or exit button) takes its frame along rather than
    // leaving an empty child window behind.
    connect(form, &QObject::destroyed, sub, &QMdiSubWindow::close, Qt::QueuedConnection);
    form->show();
    // The child opens at the size its content asks for (the user's column widths are back by
    // now), within the free area of the main window.
    sub->resize(sub->sizeHint().boundedTo(m_mdi->viewport()->size()));
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    // childOpened is emitted only for MDI children, after the subwindow is active.
    emit childOpened(form);
    return form;
}

FormContext MainWindow::formContext()
{
    // Without a connection, the context's database pointer is null.
    return FormContext { m_app.isConnected() ? m_app.db.get() : nullptr, m_app.session, m_app.params, m_app.lab, m_state, *m_ui };
}

void MainWindow::dispatch(const Registry::Handler &handler, const QString &name, const QString &caption, const QString &formName)
{
    const FormContext context = formContext();
    // Handlers open forms through childShow, so they follow the same rules for opening as menu
    // commands.
    const ActionCall call { name, caption, formName, context, this,
        [this](const QString &form, const QString &function) { return childShow(form, function); } };
    try {
        handler(call);
    } catch (const DbError &e) {
        reportDbError(e);
    }
}

// The main window's own commands: leaving, the login dialogs, window arrangement and the tools of
// the help menu. A handler a feature registered under the same name takes precedence.
void MainWindow::registerWindowActions()
{
    const auto add = [this](const QString &name, std::function<void(const ActionCall &)> handler) {
        if (!m_registry.hasAction(name))
            m_registry.addAction(name, std::move(handler));
    };
    add(actions::switchUser(), [this](const ActionCall &) { switchUser(); });
    add(actions::exit(), [this](const ActionCall &) { close(); });
    add(actions::changePassword(), [this](const ActionCall &call) {
        // Without a hook, these commands report the form as not available, using the action's
        // caption.
        if (m_hooks.changePassword)
            m_hooks.changePassword(this);
        else
            m_ui->error(formNotAvailableMessage(call.formName, findAction(call.name)->caption));
    });
    add(actions::lock(), [this](const ActionCall &call) {
        if (m_hooks.lock)
            m_hooks.lock(this);
        else
            m_ui->error(formNotAvailableMessage(forms::logout(), findAction(call.name)->caption));
    });
    add(actions::toolBar(), [this](const ActionCall &call) { m_toolBar->setVisible(m_actions.value(call.name)->isChecked()); });
    add(actions::requestEntry(), [this](const ActionCall &) { openRequestEntry(); });
    add(actions::reviewerLogin(), [this](const ActionCall &call) {
        if (m_hooks.reviewerLogin) {
            // The status bar is refreshed only when the reviewer hook reports a login.
            if (m_hooks.reviewerLogin(this))
                updateStatusBar();
        } else {
            childShow(call.formName, app::texts::mainWindow::reviewerLogin());
        }
    });
    add(actions::reviewerLogout(), [this](const ActionCall &) { reviewerLogout(); });
    add(actions::tile(), [this](const ActionCall &) { m_mdi->tileSubWindows(); });
    add(actions::cascade(), [this](const ActionCall &) { m_mdi->cascadeSubWindows(); });
    add(actions::closeAll(), [this](const ActionCall &) { m_mdi->closeAllSubWindows(); });
    add(actions::sqlTool(), [this](const ActionCall &) { openSqlTool(); });
    add(actions::calculator(), [this](const ActionCall &) { openCalculator(); });
    add(actions::about(), [this](const ActionCall &) { openAbout(); });
}

void MainWindow::runAction(const QString &name)
{
    const ActionDef *def = findAction(name);
    if (!def)
        return;
    // A registered handler takes precedence over the kind given in the action definition.
    if (const Registry::Handler *handler = m_registry.action(name)) {
        dispatch(*handler, name, def->textInMenu(), def->formName);
        return;
    }
    switch (def->kind) {
    case ActionKind::OpenForm:
    case ActionKind::OpenModal:
    case ActionKind::Special:
        childShow(def->formName, def->textInMenu());
        break;
    case ActionKind::Unavailable:
        m_ui->error(formNotAvailableMessage(def->formName, def->caption));
        break;
    // Permission-only entries and menu headers do nothing when triggered.
    case ActionKind::PermissionOnly:
    case ActionKind::MenuHeader:
        break;
    }
}

void MainWindow::runMenuItem(const QString &id, const QString &formName)
{
    // The caption is the item's current menu text. It is empty for an id with no item, such as a
    // toolbar entry.
    const QString caption = m_items.value(id) ? m_items.value(id)->text() : QString();
    if (const Registry::Handler *handler = m_registry.action(id))
        dispatch(*handler, id, caption, formName);
    else if (!formName.isEmpty())
        childShow(formName, caption);
}

void MainWindow::reviewerLogout()
{
    m_app.session.clearReviewer();
    m_app.session.reviewerId = -1;
    m_panels[1]->clear();
}

void MainWindow::openRequestEntry()
{
    const RequestEntryRoute route = requestEntryRoute(m_app.lab, m_state.requestEntryVersion5);
    // When the route asks for a work number, an empty or cancelled answer stops here, and an
    // unknown number is warned about before any form opens.
    if (!route.askWorkNumber) {
        childShow(route.formName, app::texts::mainWindow::requestEntry());
        return;
    }
    const auto number = m_ui->askText(app::texts::mainWindow::enterWorkNumber(), app::texts::mainWindow::workNumberCaption());
    if (!number || number->trimmed().isEmpty())
        return;
    try {
        if (!staffIdOfWorkNumber(m_app.database(), *number)) {
            m_ui->warn(app::texts::urgent::unknownWorkNumber(), app::texts::urgent::hintCaption());
            return;
        }
    } catch (const DbError &e) {
        reportDbError(e);
        return;
    }
    childShow(route.formName, app::texts::mainWindow::requestEntry());
}

void MainWindow::openCalculator()
{
    // The desktop calculators are tried in order and the first one that starts wins; a message
    // shows when none starts.
    for (const char *exe : { "gnome-calculator", "kcalc", "galculator", "xcalc" }) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(exe));
        if (!path.isEmpty() && QProcess::startDetached(path, {}))
            return;
    }
    m_ui->inform(app::texts::mainWindow::noCalculator());
}

void MainWindow::openSqlTool()
{
    // The form frees itself when closed.
    (new SqlToolDialog(m_app.database(), this))->showModal();
}

void MainWindow::openAbout()
{
    // The wait cursor covers only the dialog's construction, not its modal run.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    AboutDialog dialog(m_app, this);
    QApplication::restoreOverrideCursor();
    dialog.exec();
}

void MainWindow::openNoticeList()
{
    try {
        NoticeListDialog dialog(validNotices(m_app.database(), m_app.session), this);
        dialog.exec();
    } catch (const DbError &e) {
        reportDbError(e);
    }
}

void MainWindow::checkNoticesAfterLogin()
{
    try {
        // Valid notices open the list right after login. The polling interval then comes from the
        // database, and when polling is disabled the timer is stopped, which also matters after a
        // switch of user.
        if (countValidNotices(m_app.database(), m_app.session) > 0)
            openNoticeList();
        const NoticePolling polling = noticePolling(m_app.database());
        if (polling.enabled) {
            m_noticeTimer->setInterval(polling.intervalMs);
            m_noticeTimer->start();
        } else {
            m_noticeTimer->stop();
        }
    } catch (const DbError &e) {
        reportDbError(e);
    }
}

void MainWindow::pollNotices()
{
    // No new poll runs while the popup is visible. The popup is created once and reused, and
    // m_noticePopup tracks it.
    if (m_noticePopup && m_noticePopup->isVisible())
        return;
    try {
        auto unread = unreadNotices(m_app.database(), m_app.session);
        if (unread.empty())
            return;
        auto *popup = qobject_cast<NoticePopup *>(m_noticePopup.data());
        if (!popup) {
            popup = new NoticePopup(this);
            // Each acknowledged notice is marked read for the session; a database error is shown
            // through reportDbError.
            connect(popup, &NoticePopup::acknowledged, this, [this](qint64 number) {
                try {
                    markNoticeRead(m_app.database(), m_app.session, number);
                } catch (const DbError &e) {
                    reportDbError(e);
                }
            });
            m_noticePopup = popup;
        }
        popup->showNotices(m_app.session.staffName, unread);
    } catch (const DbError &e) {
        reportDbError(e);
    }
}

void MainWindow::pollUrgentReports()
{
    // Urgent reports are polled only with a connection, outside the lab department, and while the
    // box is hidden.
    if (!m_app.isConnected() || m_app.lab.isLabDepartment || !m_box->isHidden())
        return;
    try {
        if (countPendingUrgentReports(m_app.database(), m_app.session.departmentId) == 0)
            return;
    } catch (const DbError &e) {
        reportDbError(e);
        return;
    }
    // The timer stops while the question and the box are up. No restarts it; Yes leaves it stopped
    // until the box is cancelled or the list dialog ends.
    m_reportTimer->stop();
    if (!m_ui->ask(app::texts::urgent::question(), app::texts::urgent::questionCaption())) {
        m_reportTimer->start();
        return;
    }
    showUrgentBox();
}

void MainWindow::showUrgentBox()
{
    m_box->adjustSize();
    const QSize area = centralWidget()->size();
    // The box is centred in the central widget and clamped at 0 when larger; a 300×200 box in an
    // 800×500 area lands at (250, 150).
    m_box->move(qMax(0, (area.width() - m_box->width()) / 2), qMax(0, (area.height() - m_box->height()) / 2));
    m_box->show();
    m_box->raise();
    m_lampTimer->start();
    m_boxWorkNumber->setFocus();
}

void MainWindow::hideUrgentBox()
{
    m_boxWorkNumber->clear();
    m_boxPassword->clear();
    m_box->hide();
    m_lampTimer->stop();
}

void MainWindow::confirmReportTaker(const QString &workNumber, const QString &password)
{
    // An empty work number does nothing. When verifyReportTaker gives no taker, the box stays open
    // with the input as typed.
    if (workNumber.trimmed().isEmpty())
        return;
    try {
        const auto taker = verifyReportTaker(m_app.database(), *m_ui, m_app.session.systemCode, workNumber, password);
        if (!taker)
            return;
        hideUrgentBox();
        openUrgentList(*taker);
    } catch (const DbError &e) {
        reportDbError(e);
    }
}

void MainWindow::openUrgentList(qint64 takerId)
{
    const qint64 department = m_app.session.departmentId;
    // The list dialog shows the pending reports read now. On OK exactly those request ids are
    // acknowledged for the taker, and the poll restarts either way.
    const auto reports = pendingUrgentReports(m_app.database(), department);
    UrgentReportDialog dialog(reports, this);
    const bool ok = dialog.exec() == QDialog::Accepted;
    m_reportTimer->start();
    if (!ok)
        return;
    std::vector<qint64> ids;
    for (const auto &r : reports)
        ids.push_back(r.requestId);
    acknowledgeUrgentReports(m_app.database(), takerId, department, ids);
}

void MainWindow::switchUser()
{
    // The children are closed before the switch dialog opens.
    m_mdi->closeAllSubWindows();
    if (!m_hooks.switchUser) {
        m_ui->error(formNotAvailableMessage(QStringLiteral("frmLogout"), app::texts::mainWindow::switchUser()));
        armIdleLogoff();
        return;
    }
    // A declined switch keeps the current user and rearms the idle timer. A successful one
    // prepares the window again, with the rights and team of the new user.
    if (!m_hooks.switchUser(this)) {
        armIdleLogoff();
        return;
    }
    if (prepare())
        checkNoticesAfterLogin();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
        // Any key press, mouse move or click in any widget resets the idle count, including events
        // on the urgent box.
        m_idle.reset();
        break;
    default:
        break;
    }
    if (watched == m_box) {
        if (event->type() == QEvent::MouseButtonPress) {
            // A press on the box records the pointer's offset from the box's corner. Moving with
            // the left button held keeps that offset, so the box follows the pointer; both events
            // are consumed.
            m_dragStart = static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_box->pos();
            return true;
        }
        if (event->type() == QEvent::MouseMove && (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)) {
            m_box->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragStart);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // m_closing skips the question after a fatal start or a close that has already gone through.
    if (!m_closing && !m_ui->ask(app::texts::mainWindow::closeQuestion(), app::texts::mainWindow::closeCaption())) {
        event->ignore();
        return;
    }
    m_mdi->closeAllSubWindows();
    if (!m_mdi->subWindowList().isEmpty()) {
        // A child refused to close (unsaved work): stay.
        event->ignore();
        return;
    }
    m_reportTimer->stop();
    m_idleTimer->stop();
    m_noticeTimer->stop();
    // After a fatal start, the exit handlers and the session close are skipped. Each runs in its
    // own try, so a failing exit handler does not stop the session log from closing.
    if (!m_closing) {
        try {
            if (m_app.isConnected())
                for (const Registry::ExitHandler &onExit : m_registry.exitHandlers())
                    onExit(formContext());
        } catch (const DbError &e) {
            reportDbError(e);
        }
        try {
            // The hook replaces the session-log close. Without it, the log row is closed only when
            // one was opened, that is when its number is above 0.
            if (m_hooks.closeSession)
                m_hooks.closeSession();
            else if (m_app.isConnected() && m_app.session.sessionLogNo > 0)
                closeSessionLog(m_app.database(), m_app.session, SessionEnd::ProgramExit);
        } catch (const DbError &e) {
            reportDbError(e);
        }
    }
    // The flag marks the close as done, so a repeated close event does not ask again.
    m_closing = true;
    event->accept();
}

void MainWindow::reportDbError(const DbError &e)
{
    MessageDialog::showDbError(e, {}, {}, {}, this);
}

void registerShell(Registry &registry)
{
    // Both settings windows are added to the registry before the main window takes its own copy of
    // it.
    registry.addForm(forms::personalSettings(),
        [](const FormContext &c, QWidget *parent) -> QWidget * { return new PersonalSettingsWindow(c, parent); });
    registry.addForm(
        forms::labParameters(), [](const FormContext &c, QWidget *parent) -> QWidget * { return new LabParameterWindow(c, parent); });
}

std::unique_ptr<QMainWindow> createMainWindow(AppContext &app, Registry registry, MainWindowHooks hooks)
{
    registerShell(registry);
    return std::make_unique<MainWindow>(app, std::move(registry), std::move(hooks));
}

} // namespace lis
