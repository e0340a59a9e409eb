#pragma once

#include "specimen/SignIn.h"
#include "specimen/SignInModels.h"
#include "ui/ui/BaseForm.h"
#include "ui/ui/WidgetInteraction.h"

#include <memory>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QAbstractItemModel;
class QTableView;

namespace lis {

class Parameters;
class PrintSink;

namespace specimen {

// A read-only list grid of the sign-in windows: whole rows selected, one at a time.
QTableView *signInListGrid(QAbstractItemModel *model, QWidget *parent);

// "检验标本签收" (the laboratory scans collected tubes in, or returns them with a reason) and
// "护工标本签收" (a ward orderly's pick-up of tubes is recorded). Both scan into 标本条形码 (a scanner
// types the code and Enter); the focus stays there, and a refused scan is selected so that the next
// scan replaces it. The laboratory's window also takes requests without barcode by 住院号/门诊号,
// lists the current line's request rows below the grid, shows the tubes still out (查看) and records
// the orderly's delivery (护工送检确认).
class SignInForm : public BaseForm {
    Q_OBJECT
public:
    enum class Kind { Laboratory, Orderly };
    SignInForm(Kind kind, BaseFormContext context, const Parameters &params, QWidget *parent = nullptr);
    ~SignInForm() override;

    // Message boxes and questions go through this (tests give a script); the system's boxes by default.
    void setInteraction(Interaction *ui);
    // Return receipts go here (tests give an image sink); a print preview by default.
    void setPrintSink(PrintSink *sink);
    SignIn &signIn() { return *m_signIn; }
    SignInLinesModel *model() const { return m_lines; }
    TextRowsModel *requestModel() const { return m_requests; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *scanBox() const { return m_scan; }
    QLineEdit *numberBox() const { return m_number; }
    QRadioButton *inpatientChoice() const { return m_inpatient; }
    // The tool row of buttons; a button added here sits beside 保存.
    QHBoxLayout *buttonRow() const { return m_buttons; }

    bool hasUnsavedEdits() const override;
    QString unsavedEditsQuestion() const override;
    QSize sizeHint() const override { return { 1100, 640 }; }

public slots:
    void scan();
    void lookUpNumber();
    void save();
    void showPending();
    void recordDelivery();
    // 签收打印(&P): the dialog that prints a ward's sign-in list.
    void printSignInList();

private:
    void linesChanged(int current);
    void showRequests();
    Interaction &ui() { return *m_ui; }

    Kind m_kind;
    Database &m_db;
    std::unique_ptr<WidgetInteraction> m_boxes;
    Interaction *m_ui = nullptr;
    std::unique_ptr<PrintSink> m_ownSink;
    std::unique_ptr<SignIn> m_signIn;
    SignInLinesModel *m_lines = nullptr;
    TextRowsModel *m_requests = nullptr;
    QLineEdit *m_scan = nullptr;
    QRadioButton *m_inpatient = nullptr;
    QRadioButton *m_outpatient = nullptr;
    QLineEdit *m_number = nullptr;
    QTableView *m_grid = nullptr;
    QTableView *m_requestGrid = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace specimen
} // namespace lis
