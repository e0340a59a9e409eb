/*
 * Adapts a SignIn's lines to a Qt table, and shows plain text rows in a second, read-only table.
 * SignInLinesModel holds a reference to the SignIn and reads its lines on every call, so whoever
 * changes those lines must call reset() before views show them. Edits to the tick, the action and
 * the reason go back through editableLines(). TextRowsModel owns its rows, and setRows replaces
 * them whole.
 */
#include "specimen/SignInModels.h"

#include "specimen/CollectionModels.h"
#include "specimen/SpecimenTexts.h"

#include <QColor>

namespace lis::specimen {

namespace w = texts::signInWindow;

SignInLinesModel::SignInLinesModel(SignIn &signIn, QObject *parent)
    : QAbstractTableModel(parent)
    , m_signIn(signIn)
{
}

// The begin/end pair with nothing between them is enough because the rows live in the SignIn, not
// here; attached views drop what they cached and query rowCount and data again.
void SignInLinesModel::reset()
{
    beginResetModel();
    endResetModel();
}

int SignInLinesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_signIn.lines().size());
}

QStringList SignInLinesModel::actionChoices()
{
    return { w::signInAction(), w::returnAction() };
}

// Role checks come before the display switch: the tick is a checkbox, the prefix cell takes the
// tube colour as its background, and the barcode of a line whose urgent field equals Y is painted
// red.
QVariant SignInLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SignInLine &l = m_signIn.lines()[size_t(index.row())];
    if (role == Qt::CheckStateRole && index.column() == Ticked)
        return l.ticked ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::BackgroundRole && index.column() == Prefix) {
        const QColor c = tubeColour(l.colour);
        // An invalid colour from tubeColour gives no background value, so the view's default
        // background stays.
        return c.isValid() ? QVariant(c) : QVariant();
    }
    if (role == Qt::ForegroundRole && index.column() == Barcode && l.urgent == u"Y")
        return QColor(Qt::red);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    switch (Column(index.column())) {
    case Ticked:
        // Display gives nothing here, so only the checkbox shows; EditRole still hands out the
        // bool.
        return role == Qt::EditRole ? QVariant(l.ticked) : QVariant();
    case Prefix:
        return l.prefix;
    case Barcode:
        return l.barcode;
    case Action:
        // Index 1 for Return and 0 for anything else, matching the order of actionChoices.
        return actionChoices().at(l.action == SignInAction::Return ? 1 : 0);
    case Reason:
        return l.reason;
    case Collector:
        return l.collector;
    case CollectedAt:
        return l.collectedAt;
    case Receiver:
        return l.receiver;
    case ReceivedAt:
        return l.receivedAt;
    case ColumnCount:
        break;
    }
    return {};
}

bool SignInLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    SignInLine &l = m_signIn.editableLines()[size_t(index.row())];
    // Only Qt::Checked sets the flag; a partially checked state counts as unticked.
    if (index.column() == Ticked && role == Qt::CheckStateRole) {
        l.ticked = value.toInt() == Qt::Checked;
        emit dataChanged(index, index, { role });
        return true;
    }
    if (role != Qt::EditRole)
        return false;
    const QString text = value.toString().trimmed();
    if (index.column() == Action) {
        // The trimmed text must equal one of the action choices exactly; any other text is refused
        // and the line keeps its action.
        const int choice = actionChoices().indexOf(text);
        if (choice < 0)
            return false;
        l.action = choice == 1 ? SignInAction::Return : SignInAction::SignIn;
    } else if (index.column() == Reason) {
        l.reason = text.left(40); // THYY00 holds forty characters
    } else {
        // flags marks no other column editable, so an EditRole write anywhere else fails.
        return false;
    }
    emit dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

Qt::ItemFlags SignInLinesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == Ticked)
        f |= Qt::ItemIsUserCheckable;
    if (index.column() == Action || index.column() == Reason)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant SignInLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Titles follow the order of the Column enum; a new column needs its title at the same
    // position.
    const QString titles[] = { w::ticked(), w::prefix(), w::barcode(), w::action(), w::reason(), w::collector(), w::collectedAt(),
        w::receiver(), w::receivedAt() };
    return section >= 0 && section < ColumnCount ? QVariant(titles[section]) : QVariant();
}

TextRowsModel::TextRowsModel(QStringList captions, QObject *parent)
    : QAbstractTableModel(parent)
    , m_captions(std::move(captions))
{
}

void TextRowsModel::setRows(std::vector<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// ToolTipRole returns the same text, so a cut-off cell can be read in full; a row shorter than the
// captions shows empty cells.
QVariant TextRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const QStringList &r = m_rows[size_t(index.row())];
    return index.column() < r.size() ? r.at(index.column()) : QString();
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section >= 0 && section < m_captions.size() ? QVariant(m_captions.at(section)) : QVariant();
}

} // namespace lis::specimen
