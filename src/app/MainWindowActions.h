#pragma once

#include "app/AppTexts.h"
#include "core/Identifiers.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace lis {

// What executing a main-window action does.
enum class ActionKind {
    OpenForm, // opens the named form as a child window (found or created by name)
    OpenModal, // creates the named form and shows it modally (not a child window)
    Special, // handled by the main window itself (switch user, lock, request entry...)
    PermissionOnly, // no handler; its enabled state is read by forms as a permission
    MenuHeader, // stands for a menu; no handler
    Unavailable, // names a form this system does not contain; kept so that module rights can name it
};

// One action of the main window's action list: the program's function vocabulary.
struct ActionDef {
    QString name; // component name; module rights (XT_XTMK00.MKNBMC) switch it on by this name
    QString caption; // action caption
    QString category; // action category
    QString formName; // form the opener is given (class "T" + name); empty for special actions
    ActionKind kind = ActionKind::OpenForm;
    QString shortcut; // portable key sequence text, e.g. "Ctrl+F1"
    QString menuText; // menu text when it differs from the caption
    bool visible = true;

    QString textInMenu() const { return menuText.isEmpty() ? caption : menuText; }
};

struct MenuEntry {
    enum class Kind { Action, Item, Separator };
    Kind kind = Kind::Separator;
    QString id; // action name (Action) or menu item id (Item, see lis::actions)
    QString caption; // for items; actions bring their own
    QString formName; // for items that open a form
};

struct MenuDef {
    QString title;
    std::vector<MenuEntry> entries;
};

// The action list, in the order of the program's function table.
const std::vector<ActionDef> &mainActions();
// nullptr when no action has that name (compared exactly, as component names are).
const ActionDef *findAction(const QString &name);

// The main menu in its order; the "报表" menu and the help entries that module rights add are
// not part of it (see ModuleRights).
const std::vector<MenuDef> &mainMenus();

// Buttons of the tool bar: action names, or menu item ids for the calculator; "-" is a separator.
// The close button that ends the row closes the main window.
const QStringList &toolBarEntries();
// Hint of a tool button (the action's caption unless the tool bar names it otherwise).
QString toolBarHint(const QString &entry);

// Actions the main window keeps usable whatever the module rights say: leaving, changing the
// password, locking and the tool bar toggle belong to the session, not to a module.
bool isSessionAction(const QString &name);

// Name as module rights compare it: cut at the first "(" or "&".
QString moduleRightName(const QString &componentName);

} // namespace lis
