/*
 * Builds three dialogs for notices and urgent reports: a list of notices whose selected entry's
 * text shows beside it, a reusable non-modal pop-up that walks a queue of unread notices from the
 * front, and a read-only table of urgent reports backed by its own model. noticeHeader formats the
 * one-line header that both notice views share. The pop-up's queue is replaced by each showNotices
 * call and shrinks by one notice for each "read" click, which emits acknowledged with that
 * notice's number. The urgent dialog only builds the table and reports OK or Cancel through its
 * result.
 */
#include "app/ui/MainWindowNotices.h"
#include "app/AppTexts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace lis {

namespace {
// Builds "title  date publisher". An 8-character date is taken as YYYYMMDD and hyphenated, so
// "12345678" becomes "1234-56-78"; any other length is kept as it is, and trimming drops the
// trailing spaces when the publisher or the date is empty.
QString noticeHeader(const Notice &n)
{
    QString when = n.publishedDate;
    if (when.size() == 8)
        when = when.left(4) + QLatin1Char('-') + when.mid(4, 2) + QLatin1Char('-') + when.mid(6, 2);
    return QStringLiteral("%1  %2 %3").arg(n.title, when, n.publisher).trimmed();
}
} // namespace

NoticeListDialog::NoticeListDialog(std::vector<Notice> notices, QWidget *parent)
    : QDialog(parent)
    , m_notices(std::move(notices))
{
    setWindowTitle(app::texts::notices::windowCaption());
    m_list = new QListWidget(this);
    m_text = new QTextBrowser(this);
    // One row per notice in vector order, so a list row number is also an index into m_notices,
    // which the row-change handler relies on.
    for (const Notice &n : m_notices)
        m_list->addItem(noticeHeader(n));
    // With no notices, no row is ever selected, so this placeholder stays in the text pane.
    if (m_notices.empty())
        m_text->setPlainText(app::texts::notices::noNotices());
    // Row -1 arrives when the selection is cleared; the range check keeps it from indexing the
    // vector.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < int(m_notices.size()))
            m_text->setPlainText(m_notices[row].text);
    });
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_list);
    split->addWidget(m_text);
    // Only the text pane gets a stretch factor, so it takes the larger share when the splitter
    // grows.
    split->setStretchFactor(1, 2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    v->addWidget(split, 1);
    v->addWidget(buttons);
    // This must come after the connect above, so the selection change fires the handler and the
    // first notice's text is already shown when the dialog opens.
    if (!m_notices.empty())
        m_list->setCurrentRow(0);
    resize(640, 400);
}

NoticePopup::NoticePopup(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(app::texts::notices::popupCaption());
    // Non-modal, so the user can keep working while unread notices stay on screen.
    setModal(false);
    m_greeting = new QLabel(this);
    m_title = new QLabel(this);
    QFont f = m_title->font();
    f.setBold(true);
    m_title->setFont(f);
    m_title->setWordWrap(true);
    m_text = new QTextBrowser(this);
    m_read = new QPushButton(app::texts::notices::markRead(), this);
    auto *later = new QPushButton(app::texts::notices::later(), this);
    // "Read" removes the front notice before emitting acknowledged, so a receiver already sees the
    // shortened queue. It then hides the pop-up when nothing is left, or shows the next notice.
    // The empty check covers a click with no notices pending.
    connect(m_read, &QPushButton::clicked, this, [this] {
        if (m_notices.empty())
            return;
        const qint64 number = m_notices.front().number;
        m_notices.erase(m_notices.begin());
        emit acknowledged(number);
        if (m_notices.empty())
            hide();
        else
            showCurrent();
    });
    // "Later" only hides the pop-up: the notices stay queued and pending() still counts them until
    // the next showNotices replaces them.
    connect(later, &QPushButton::clicked, this, &QWidget::hide);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_read);
    buttons->addWidget(later);
    auto *v = new QVBoxLayout(this);
    v->addWidget(m_greeting);
    v->addWidget(m_title);
    v->addWidget(m_text, 1);
    v->addLayout(buttons);
    resize(420, 300);
}

// Replaces any notices still pending. The greeting is set even when the new list is empty, in
// which case the pop-up is hidden rather than shown.
void NoticePopup::showNotices(const QString &staffName, std::vector<Notice> notices)
{
    m_notices = std::move(notices);
    m_greeting->setText(app::texts::notices::greeting(staffName));
    if (m_notices.empty()) {
        hide();
        return;
    }
    showCurrent();
    show();
    raise();
}

// Precondition: the queue is not empty. Both callers check this before calling.
void NoticePopup::showCurrent()
{
    const Notice &n = m_notices.front();
    m_title->setText(noticeHeader(n));
    m_text->setPlainText(n.text);
}

UrgentReportModel::UrgentReportModel(std::vector<UrgentReport> reports, QObject *parent)
    : QAbstractTableModel(parent)
    , m_reports(std::move(reports))
{
}

// A flat table: a valid parent has no children, and top-level rows are the reports.
int UrgentReportModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_reports.size());
}

int UrgentReportModel::columnCount(const QModelIndex &parent) const
{
    // Eight columns, matching the cases in data() and headerData().
    return parent.isValid() ? 0 : 8;
}

QVariant UrgentReportModel::data(const QModelIndex &index, int role) const
{
    // The IndexIsValid check rejects invalid and out-of-range indexes before the vector is
    // indexed.
    if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const UrgentReport &u = m_reports[size_t(index.row())];
    switch (index.column()) {
    case 0:
        return u.patientName;
    case 1:
        return u.patientType;
    case 2:
        return u.bed;
    case 3:
        return u.barcode;
    case 4:
        return u.testDate;
    case 5:
        return u.sampleNumber;
    case 6:
        return u.item;
    case 7:
        return u.state;
    }
    return {};
}

QVariant UrgentReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row numbers and roles other than display fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0:
        return app::texts::notices::columnName();
    case 1:
        return app::texts::notices::columnKind();
    case 2:
        return app::texts::notices::columnBed();
    case 3:
        return app::texts::notices::columnBarcode();
    case 4:
        return app::texts::notices::columnTestDate();
    case 5:
        return app::texts::notices::columnSample();
    case 6:
        return app::texts::notices::columnItem();
    case 7:
        return app::texts::notices::columnState();
    }
    return {};
}

UrgentReportDialog::UrgentReportDialog(const std::vector<UrgentReport> &reports, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(app::texts::urgent::listCaption());
    m_table = new QTableView(this);
    // The model takes its reports by value, so it holds its own copy of the list; parenting it to
    // the table ties its lifetime to the view.
    m_table->setModel(new UrgentReportModel(reports, m_table));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setStretchLastSection(true);
    auto *buttons = new QDialogButtonBox(this);
    // The buttons are mapped to accept and reject roles, so the caller learns OK or Cancel only
    // from exec()'s result.
    buttons->addButton(app::texts::notices::ok(), QDialogButtonBox::AcceptRole);
    buttons->addButton(app::texts::notices::cancel(), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *v = new QVBoxLayout(this);
    v->addWidget(m_table, 1);
    v->addWidget(buttons);
    resize(760, 360);
}

} // namespace lis
