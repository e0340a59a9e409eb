#pragma once

#include "specimen/SignInLists.h"
#include "ui/ui/BaseForm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QTableView;

namespace lis {

class Interaction;
class PrintSink;

namespace specimen {

// "签收单打印": the four sheets of sign-in (标本签收单, 上机操作单, 报告签收单, 申请单) for a date or
// date-and-time range, optionally one ward, with the patients and professional group where the sheet
// takes them. 查询 lists the sheet's lines in the grid; 预览 shows the sheet as it prints, from where
// it can be printed; 打印 sends it to a printer chosen in the print dialog.
class SignInListForm : public BaseForm {
    Q_OBJECT
public:
    SignInListForm(BaseFormContext context, QWidget *parent = nullptr);
    ~SignInListForm() override;

    // Message boxes go through this (tests give a script); the system's boxes by default.
    void setInteraction(Interaction *ui);
    // Both buttons print here when set (tests give a PDF sink); a preview and the print dialog by default.
    void setPrintSink(PrintSink *sink) { m_testSink = sink; }
    // Where the list layouts are looked for; the folder beside the program by default.
    void setReportsDir(const QString &dir) { m_reportsDir = dir; }

    SheetLinesModel *model() const { return m_model; }
    QComboBox *sheetChoice() const { return m_sheet; }
    QComboBox *wardChoice() const { return m_ward; }
    QComboBox *patientChoice() const { return m_patients; }
    QComboBox *groupChoice() const { return m_group; }
    QCheckBox *timeTick() const { return m_withTime; }
    QCheckBox *departmentTick() const { return m_byDepartment; }
    QDateTimeEdit *fromEdit() const { return m_from; }
    QDateTimeEdit *toEdit() const { return m_to; }
    QTableView *grid() const { return m_grid; }

    // The grid of a sheet has many columns: the window opens wide.
    QSize sizeHint() const override { return { 1180, 640 }; }

    // What the controls ask for.
    SheetQuery query() const;

public slots:
    void find();
    void preview();
    void print();

private:
    void sheetChanged();
    bool checkRange();
    void printTo(PrintSink &sink);
    Interaction &ui() { return *m_ui; }

    std::unique_ptr<SignInLists> m_lists;
    std::unique_ptr<Interaction> m_ownUi;
    Interaction *m_ui = nullptr;
    PrintSink *m_testSink = nullptr;
    QString m_reportsDir;
    SheetLinesModel *m_model = nullptr;

    QComboBox *m_sheet = nullptr;
    QCheckBox *m_byDepartment = nullptr;
    QDateTimeEdit *m_from = nullptr;
    QDateTimeEdit *m_to = nullptr;
    QCheckBox *m_withTime = nullptr;
    QComboBox *m_ward = nullptr;
    QComboBox *m_patients = nullptr;
    QComboBox *m_group = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_count = nullptr;
};

} // namespace specimen
} // namespace lis
