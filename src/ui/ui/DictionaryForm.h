#pragma once

#include "ui/LookupConfig.h"
#include "ui/ui/BaseForm.h"

#include <QColor>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTabWidget;
class QToolBar;
class QVBoxLayout;

namespace lis {

class Interaction;
class TableModel;
class DictionaryForm;

// A column the user fills by picking from a list: the look-up edit over `lookup`; the chosen row's
// columns are copied into the model's columns as `fill` pairs them (look-up column -> model column).
// Without `fill` the edit's text goes into `column`.
struct DictionaryPick {
    int column = -1;
    LookupConfig lookup;
    std::vector<std::pair<QString, int>> fill;
    // Tailors the look-up to the row being edited (the report items of the row's instrument...).
    std::function<void(LookupConfig &lookup, const TableModel &model, int row)> adjust = {};
};

// What makes one dictionary window out of the common form: its grid's name for the kept column
// widths, whether several rows may be deleted at once, the search box, pick lists, key filters and
// row colours. Rules of the rows belong to the table model.
struct DictionaryConfig {
    QString gridName = QStringLiteral("grid");
    bool multiDelete = false;
    int searchColumn = -1; // the column the search box filters; -1: no search box
    QString searchCaption;
    std::vector<DictionaryPick> picks;
    // The characters a cell takes while typing, as one regular-expression character (for example
    // "[0-9.]"); empty for any.
    std::function<QString(const TableModel &model, int row, int column)> keyFilter;
    // The background of a row; an invalid colour for the grid's own.
    std::function<QColor(const TableModel &model, int row)> rowColour;
    QList<int> hiddenColumns;
    // Whether the user may change this dictionary, asked at every editing command; without it the
    // form only browses and "增加", "删除" and "修改" are refused with `editRefusal`. Unset: allowed.
    std::function<bool()> mayEdit;
    QString editRefusal;
};

// Editors and colours of a dictionary grid: the look-up edit for pick-list columns, a filtered
// line edit where the column takes only some characters, and the rows' colours.
class DictionaryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DictionaryDelegate(DictionaryForm *form);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // The background the row of `index` (an index of the grid's proxy) is drawn with.
    QColor rowColour(const QModelIndex &index) const;
    QWidget *currentEditor() const { return m_editor; }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    DictionaryForm *m_form;
    mutable QPointer<QWidget> m_editor;
};

// The grid of a dictionary window; it can finish the cell being edited before a save.
class DictionaryGrid : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    // Writes the open editor's text into the model and closes it.
    void commitEditing();
    // Closes the open editor without writing.
    void discardEditing();

protected slots:
    // Escape in a cell drops what was typed into that cell only. Qt would ask the model to revert
    // its whole cache, losing every unsaved row of the window.
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
};

// The one dictionary form every dictionary window is: a grid over a table model with browse, add
// and edit modes, the common tool bar, cached edits saved after the rows pass their rules, delete
// with its question, and no leaving the window or its page while edits are unsaved.
class DictionaryForm : public BaseForm {
    Q_OBJECT
public:
    enum class Mode { Browse, Add, Edit };
    enum class Command { Add, Delete, Edit, Save, Cancel, Refresh, Exit };

    // The form takes the model (it becomes the model's parent).
    DictionaryForm(const QString &formName, BaseFormContext context, TableModel *model, DictionaryConfig config, QWidget *parent = nullptr);
    ~DictionaryForm() override;

    // The message boxes: the context's when it names some, else the form's own; tests put a
    // scripted interaction here (nullptr: the form's own again).
    void setInteraction(Interaction *interaction);
    Interaction &interaction() const;

    Mode mode() const { return m_mode; }
    TableModel *model() const { return m_model; }
    QSortFilterProxyModel *proxy() const { return m_proxy; }
    DictionaryGrid *grid() const { return m_grid; }
    DictionaryDelegate *delegate() const { return m_delegate; }
    const DictionaryConfig &config() const { return m_config; }
    QAction *action(Command command) const;
    QToolBar *toolBar() const { return m_toolBar; }
    QLineEdit *searchBox() const { return m_search; }
    QString modeText() const;
    QString hintText() const;
    // Where a window puts its selectors above the grid.
    QVBoxLayout *topArea() const { return m_top; }

    // The model row of the grid's current row; -1 when none.
    int currentRow() const;
    // Makes (row, column) of the model the grid's current cell.
    void focusCell(int row, int column);

    // False, with "请先保存当前窗口！", while the form is in add or edit mode.
    bool mayChangePage();
    // Keeps `tabs` on its page while the form is editing.
    void guardPages(QTabWidget *tabs);

    // Whether the user may change the dictionary now (the configuration's right).
    bool editingAllowed() const;

    // Wide enough for the grid's visible columns and tall enough for a page of rows, so the window
    // opens showing its dictionary rather than a corner of it.
    QSize sizeHint() const override;

public slots:
    void add();
    void edit();
    // Checks the rows and writes the cached edits; true when saved (or nothing to save).
    bool save();
    void cancel();
    void refresh();
    void deleteSelected();

signals:
    void modeChanged(DictionaryForm::Mode mode);

protected:
    void closeEvent(QCloseEvent *event) override;
    // What "增加" does: by default a new row at the end, with the first editable column in edit.
    virtual void addRecord();
    // The model rows "删除" removes: the selected rows where several may go at once, otherwise the
    // current row.
    virtual QList<int> rowsToDelete() const;
    void setMode(Mode mode);

    // False, after telling the user, when the user may not change the dictionary.
    bool checkEditingAllowed();
    // Reads the rows afresh; false (after showing the database's message) when it refuses.
    bool reload();

private:
    void updateActions();

    TableModel *m_model;
    DictionaryConfig m_config;
    QSortFilterProxyModel *m_proxy;
    DictionaryGrid *m_grid;
    DictionaryDelegate *m_delegate;
    QToolBar *m_toolBar;
    QVBoxLayout *m_top;
    QLineEdit *m_search = nullptr;
    QLabel *m_modeLabel;
    QLabel *m_hintLabel;
    std::vector<QAction *> m_actions;
    std::unique_ptr<Interaction> m_ownInteraction;
    Interaction *m_interaction = nullptr;
    Mode m_mode = Mode::Browse;
    bool m_pageGuard = false;
};

} // namespace lis
