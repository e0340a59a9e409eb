#pragma once

#include "specimen/SignIn.h"
#include "specimen/SignInModels.h"
#include "ui/ui/BaseForm.h"
#include "ui/ui/WidgetInteraction.h"

#include <functional>
#include <memory>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QLabel;

namespace lis {

class Parameters;
class PrintSink;

namespace specimen {

// "标本签收查询": the signed-in specimens by barcode, or by department (executing, requesting or
// ward) and sign-in time (today 08:30:00 to 10:30:00 to start with), or all of the period; a listed
// specimen is returned with a reason, which clears its sample number, and its return receipt is
// printed when the hospital wants one.
class SignInQueryForm : public BaseForm {
    Q_OBJECT
public:
    // `mayReturn` says whether the user holds the sign-in's right, asked at every return.
    SignInQueryForm(BaseFormContext context, const Parameters &params, std::function<bool()> mayReturn, QWidget *parent = nullptr);
    ~SignInQueryForm() override;

    void setInteraction(Interaction *ui);
    void setPrintSink(PrintSink *sink);
    TextRowsModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *barcodeBox() const { return m_barcode; }
    QComboBox *reasonBox() const { return m_reason; }
    QDateTimeEdit *fromBox() const { return m_from; }
    QDateTimeEdit *toBox() const { return m_to; }
    QPushButton *returnButton() const { return m_return; }
    const std::vector<SignedInRow> &rows() const { return m_rows; }
    QSize sizeHint() const override { return { 1200, 640 }; }

public slots:
    void query();
    void queryAll();
    void returnCurrent();

private:
    void list(bool all);
    Interaction &ui() { return *m_ui; }

    Database &m_db;
    SignInSettings m_settings;
    std::function<bool()> m_mayReturn;
    std::unique_ptr<WidgetInteraction> m_boxes;
    Interaction *m_ui = nullptr;
    std::unique_ptr<PrintSink> m_ownSink;
    PrintSink *m_sink = nullptr;
    std::vector<SignedInRow> m_rows;
    bool m_listedAll = false;
    TextRowsModel *m_model = nullptr;
    QLineEdit *m_barcode = nullptr;
    QRadioButton *m_executing = nullptr;
    QRadioButton *m_requesting = nullptr;
    QRadioButton *m_ward = nullptr;
    QComboBox *m_department = nullptr;
    QDateTimeEdit *m_from = nullptr;
    QDateTimeEdit *m_to = nullptr;
    QTableView *m_grid = nullptr;
    QComboBox *m_reason = nullptr;
    QPushButton *m_return = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace specimen
} // namespace lis
