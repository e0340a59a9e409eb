#pragma once

#include "specimen/OutpatientLabels.h"
#include "ui/ui/BaseForm.h"
#include "ui/ui/WidgetInteraction.h"

#include <memory>

class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QTableView;

namespace lis {

class Parameters;
class PrintSink;

namespace specimen {

// "门诊条码打印": the registration number (or the card) chooses an outpatient; the request grid
// shows the tubes waiting for and done with their labels. 打印 executes the ticked orders and prints
// their labels; a barcode typed into a row's cell is checked at once and stored by 保存; the grid's
// pop-up menu clears and numbers tubes; the sign-in box on the right takes tubes in at the counter.
class OutpatientLabelForm : public BaseForm {
    Q_OBJECT
public:
    OutpatientLabelForm(BaseFormContext context, const Parameters &params, QWidget *parent = nullptr);
    ~OutpatientLabelForm() override;

    // Message boxes and questions go through this (tests give a script); the system's boxes by default.
    void setInteraction(Interaction *ui);
    // Labels, receipts and lists go here (tests give a PDF sink); a print preview by default.
    void setPrintSink(PrintSink *sink);
    // The label library (tests count its calls); the printing module by default.
    void setLabelLibrary(LabelLibrary *library) { m_library = library; }

    OutpatientLabels &labels() { return *m_labels; }
    LabelRowsModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *registrationBox() const { return m_number; }
    QLineEdit *signInBox() const { return m_signIn; }
    QListWidget *relatedList() const { return m_related; }
    QMenu *gridMenu() const { return m_menu; }
    QString headerValue(const QString &caption) const;

    bool hasUnsavedEdits() const override { return m_labels->hasUnsavedEdits(); }
    // The counter works in this window all day: it takes the free area it is given.
    QSize sizeHint() const override { return { 1340, 680 }; }

public slots:
    void choose();
    void readCard();
    void print();
    void save();
    void cancelTicked();
    void signOff();
    void signIn();
    void printDelivery();
    void clearSingle();
    void clearGroup();
    void generateSingle();
    void generateGroup();

private:
    QWidget *buildPatientBox();
    QWidget *buildRight();
    void rowsChanged();
    int currentRow() const;
    Interaction &ui() { return *m_ui; }
    LabelLibrary &library();

    Database &m_db;
    std::unique_ptr<WidgetInteraction> m_boxes;
    Interaction *m_ui = nullptr;
    std::unique_ptr<PrintSink> m_ownSink;
    PrintSink *m_sink = nullptr;
    std::unique_ptr<PrintingLabelLibrary> m_ownLibrary;
    LabelLibrary *m_library = nullptr;
    std::unique_ptr<OutpatientLabels> m_labels;
    LabelRowsModel *m_model = nullptr;

    QLineEdit *m_number = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    std::vector<std::pair<QString, QLabel *>> m_header;
    QTableView *m_grid = nullptr;
    QMenu *m_menu = nullptr;
    QListWidget *m_related = nullptr;
    QLineEdit *m_signIn = nullptr;
    QDateTimeEdit *m_deliverFrom = nullptr;
    QDateTimeEdit *m_deliverTo = nullptr;
};

} // namespace specimen
} // namespace lis
