#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace lis {

class Database;
class TableModel;
struct Session;
struct ShellState;

namespace admin {

// Whether another row, cached in the model or stored in its table, holds the same values in the
// key columns as `row` (the row's own stored state does not count). Checked before anything is
// written, so a duplicate is refused with the dictionary's own message rather than the database's.
bool keyTaken(const TableModel &model, int row, const std::vector<int> &keyColumns);

// Whether any row of `table` holds `value` in `column` (a plain, program-given identifier).
bool usedIn(Database &db, const QString &table, const QString &column, const QVariant &value);

// Fills the pinyin and Wubi short codes of a row from its name, as the server computes them for
// every dictionary name.
void fillShortCodes(TableModel &model, int row, int nameColumn, int pinyinColumn, int wubiColumn);

// A flag column holds "Y" or "N".
bool isFlag(const QString &value);

// The module right that lets the user maintain a dictionary: the main-window action the module
// switches on. Staff id 0 holds every module.
bool holdsModule(const Session &session, const ShellState &shell, const QString &actionName);

// A function right the system checks (type, function code) with the name it is offered under.
struct FunctionRight {
    QString type; // QXLX00
    QString code; // QXGNDH
    QString name; // QXGNMC
};
// Every function right the windows of this system ask for.
const std::vector<FunctionRight> &standardFunctionRights();

// An instrument as the choice lists show it: "code|short name".
struct InstrumentChoice {
    QString code;
    QString display;
};
// The valid instruments, ordered by code.
std::vector<InstrumentChoice> instrumentChoices(Database &db);

} // namespace admin
} // namespace lis
