/*
 * A form with a query editor above a result grid. run, reached from the button, F9 or Ctrl+Enter,
 * passes the editor text to runReadOnlyQuery. It then either shows the query's error in the status
 * label or fills the grid from the result's columns and rows and reports the row count there.
 */
#include "app/ui/SqlToolDialog.h"

#include "app/SqlTool.h"
#include "core/Identifiers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace lis {

SqlToolDialog::SqlToolDialog(Database &db, QWidget *parent)
    : BaseForm(forms::sqlTool(), BaseFormContext { &db, nullptr, {}, nullptr }, parent)
    , m_db(db)
{
    setWindowTitle(app::texts::sqlTool::caption());
    m_editor = new QPlainTextEdit(this);
    m_editor->setPlaceholderText(QStringLiteral("SELECT ..."));
    m_model = new QStandardItemModel(this);
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_editor);
    split->addWidget(m_view);
    split->setStretchFactor(1, 3);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    auto *runButton = new QPushButton(app::texts::sqlTool::run(), this);
    runButton->setToolTip(QStringLiteral("F9 / Ctrl+Enter"));
    auto *closeButton = new QPushButton(app::texts::sqlTool::close(), this);
    connect(runButton, &QPushButton::clicked, this, &SqlToolDialog::run);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    setEscapeCloses(true);
    // Both shortcuts are parented to the dialog, so they work while the editor has focus.
    new QShortcut(QKeySequence(Qt::Key_F9), this, this, &SqlToolDialog::run);
    new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), this, this, &SqlToolDialog::run);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(runButton);
    buttons->addWidget(closeButton);
    auto *v = new QVBoxLayout(this);
    v->addWidget(split, 1);
    v->addLayout(buttons);
    resize(800, 560);
}

void SqlToolDialog::run()
{
    // The wait cursor covers only the query itself and is restored before the grid is rebuilt.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QueryResult result = runReadOnlyQuery(m_db, m_editor->toPlainText());
    QApplication::restoreOverrideCursor();
    // The grid is cleared, headers included, before either outcome, so an error leaves it empty
    // rather than showing stale rows.
    m_model->clear();
    if (!result.error.isEmpty()) {
        m_status->setText(result.error);
        return;
    }
    m_model->setHorizontalHeaderLabels(result.columns);
    for (const QVariantList &row : result.rows) {
        QList<QStandardItem *> items;
        for (const QVariant &v : row)
            items << new QStandardItem(v.isNull() ? QString() : v.toString());
        m_model->appendRow(items);
    }
    m_view->resizeColumnsToContents();
    // The count is the number of rows received; a truncated result gets a different text with the
    // same count.
    m_status->setText(result.truncated ? app::texts::sqlTool::rowsTruncated(int(result.rows.size()))
                                       : app::texts::sqlTool::rowsShown(int(result.rows.size())));
}

} // namespace lis
