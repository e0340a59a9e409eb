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

// A column that stores a code from a fixed list and shows its caption (precision, sex, result
// type...): edited with a drop-down list. With `freeText` the list only offers texts and the cell
// takes any text typed.
struct DictionaryChoice {
    int column = -1;
    std::vector<std::pair<QString, QString>> items; // code, caption
    bool freeText = false;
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
    std::vector<DictionaryChoice> choices;
    // Y/N columns shown and edited as check boxes.
    QList<int> checkColumns;
    // The characters a cell takes while typing, as one regular-expression character (for example
    // "[0-9.]"); empty for any.
    std::function<QString(const TableModel &model, int row, int column)> keyFilter;
    // The background of a row; an invalid colour for the grid's own.
    std::function<QColor(const TableModel &model, int row)> rowColour;
    QList<int> hiddenColumns;
    // Whether the user may change this dictionary, asked at every editing command; without it the
    // form only browses and "增加", "删除" and "修改" are refused with `editRefusal`. Unset: allowed.
    // A form with several pages takes the first page's.
    std::function<bool()> mayEdit;
    QString editRefusal;
    // What leaving the page while editing is refused with; empty: "请先保存当前窗口！". A form with
    // several pages takes the first page's.
    QString pageRefusal;
};

// Editors and colours of a dictionary grid: the look-up edit for pick-list columns, a filtered
// line edit where the column takes only some characters, and the rows' colours.
class DictionaryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DictionaryDelegate(DictionaryForm *form, int page = 0);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    // The background the row of `index` (an index of the grid's proxy) is drawn with.
    QColor rowColour(const QModelIndex &index) const;
    QWidget *currentEditor() const { return m_editor; }
    // What the cell of `index` shows: the caption of a listed code, nothing for a check box.
    QString displayedText(const QModelIndex &index) const;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option, const QModelIndex &index) override;

private:
    DictionaryForm *m_form;
    int m_page;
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
//
// A window with several pages (a master table and its details) adds a page per further grid; the
// tool bar and the modes act on the current page, and the other pages stay read-only while it is
// edited. Accessors without a page number speak of the current page.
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
    TableModel *model() const { return model(m_current); }
    QSortFilterProxyModel *proxy() const { return proxy(m_current); }
    DictionaryGrid *grid() const { return grid(m_current); }
    DictionaryDelegate *delegate() const { return delegate(m_current); }
    const DictionaryConfig &config() const { return config(m_current); }
    QLineEdit *searchBox() const { return searchBox(m_current); }
    TableModel *model(int page) const { return m_pages[size_t(page)].model; }
    QSortFilterProxyModel *proxy(int page) const { return m_pages[size_t(page)].proxy; }
    DictionaryGrid *grid(int page) const { return m_pages[size_t(page)].grid; }
    DictionaryDelegate *delegate(int page) const { return m_pages[size_t(page)].delegate; }
    const DictionaryConfig &config(int page) const { return m_pages[size_t(page)].config; }
    // Replaces a page's code lists, for lists read from rows another page edits.
    void setChoices(int page, std::vector<DictionaryChoice> choices);
    QLineEdit *searchBox(int page) const { return m_pages[size_t(page)].search; }
    QAction *action(Command command) const;
    QToolBar *toolBar() const { return m_toolBar; }

    // Adds a page: a grid over `model` (the form becomes the model's parent; several pages may show
    // one model) with its own configuration. The window places grid(page) (and its search box, if
    // any) where it wants it; see setBody(). Returns the page number.
    int addPage(TableModel *model, DictionaryConfig config);
    int pageCount() const { return int(m_pages.size()); }
    int currentPage() const { return m_current; }
    // Makes `page` the one the tool bar acts on; refused (false, "请先保存当前窗口！") while editing.
    bool setCurrentPage(int page);
    // Puts `body` where the first page's grid is (a window with pages puts them on tabs).
    void setBody(QWidget *body);

    // Whether the user may change the dictionary now (the configuration's right).
    bool editingAllowed() const;

    // Wide enough for the first grid's visible columns and tall enough for a page of rows, so the
    // window opens showing its dictionary rather than a corner of it.
    QSize sizeHint() const override;
    QString modeText() const;
    QString hintText() const;
    // Where a window puts its selectors above the grid.
    QVBoxLayout *topArea() const { return m_top; }

    // The model row of the grid's current row; -1 when none.
    int currentRow() const { return currentRow(m_current); }
    int currentRow(int page) const;
    // Makes (row, column) of the model the grid's current cell.
    void focusCell(int row, int column) { focusCell(m_current, row, column); }
    void focusCell(int page, int row, int column);

    // False, with "请先保存当前窗口！", while the form is in add or edit mode.
    bool mayChangePage();
    // Keeps `tabs` on its page while the form is editing. With `pageOfTab` (the form's page each tab
    // shows) a change of tab also makes that page the current one.
    void guardPages(QTabWidget *tabs, QList<int> pageOfTab = {});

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
    // The current row of a page's grid moved (a model row; -1 when none).
    void currentRowChanged(int page, int row);
    void currentPageChanged(int page);

protected:
    void closeEvent(QCloseEvent *event) override;
    // A window that adds rows through a dialog of its own does so here and returns true; the form
    // then stays in its mode. False (the default): "增加" adds a row in the grid.
    virtual bool addOutsideGrid() { return false; }
    // What "增加" does: by default a new row at the end, with the first editable column in edit.
    virtual void addRecord();
    // The model rows "删除" removes: the selected rows where several may go at once, otherwise the
    // current row.
    virtual QList<int> rowsToDelete() const;
    void setMode(Mode mode);

    // False, after telling the user, when the user may not change the dictionary.
    bool checkEditingAllowed();
    // Reads the current page's rows afresh; false (after showing the database's message) when it
    // refuses.
    bool reload();

private:
    struct Page {
        TableModel *model = nullptr;
        DictionaryConfig config;
        QSortFilterProxyModel *proxy = nullptr;
        DictionaryGrid *grid = nullptr;
        DictionaryDelegate *delegate = nullptr;
        QLineEdit *search = nullptr;
    };
    Page makePage(TableModel *model, DictionaryConfig config, int number);
    void updateActions();
    void paintGrids();

    std::vector<Page> m_pages;
    int m_current = 0;
    QVBoxLayout *m_layout;
    QWidget *m_body = nullptr;
    int m_bodyIndex = 0;
    QToolBar *m_toolBar;
    QVBoxLayout *m_top;
    QLabel *m_modeLabel;
    QLabel *m_hintLabel;
    std::vector<QAction *> m_actions;
    std::unique_ptr<Interaction> m_ownInteraction;
    Interaction *m_interaction = nullptr;
    Mode m_mode = Mode::Browse;
    bool m_pageGuard = false;
};

} // namespace lis
