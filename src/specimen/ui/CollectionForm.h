#pragma once

#include "specimen/Collection.h"
#include "specimen/CollectionModels.h"
#include "ui/ui/BaseForm.h"
#include "ui/ui/WidgetInteraction.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableView;
class QTimer;

namespace lis {

class Parameters;
class PrintSink;

namespace specimen {

// "检验标本采集": on the left the condition box and the patient list, on the right the patient box,
// the list filter, the barcode box with the amounts and the pickup serial, the request grid and the
// buttons. A tube is scanned into the barcode box (a scanner types the code and Enter); 保存 writes
// the collection in one short transaction; nothing waits on the user inside one.
class CollectionForm : public BaseForm {
    Q_OBJECT
public:
    CollectionForm(BaseFormContext context, const Parameters &params, bool healthCheckDepartment, QWidget *parent = nullptr);
    ~CollectionForm() override;

    // Message boxes and questions go through this (tests give a script); the system's boxes by default.
    void setInteraction(Interaction *ui);
    // Lists and vouchers go here (tests give a PDF or image sink); a print preview by default.
    void setPrintSink(PrintSink *sink);
    Collection &collection() { return *m_collection; }
    CollectionRowsModel *model() const { return m_rows; }
    PatientListModel *patientModel() const { return m_patients; }
    QTableView *patientGrid() const { return m_patientView; }
    QTableView *requestGrid() const { return m_requestView; }
    QLineEdit *barcodeBox() const { return m_barcode; }
    QLabel *amountLabel() const { return m_amount; }
    QLabel *serialLabel() const { return m_serial; }
    QRadioButton *outpatientChoice() const { return m_outpatient; }
    QRadioButton *inpatientChoice() const { return m_inpatient; }
    QRadioButton *filterButton(ListFilter f) const;
    QString headerValue(const QString &caption) const;

    bool hasUnsavedEdits() const override;
    // A collection counter works in this window all day: it takes the free area it is given.
    QSize sizeHint() const override { return { 1340, 690 }; }

public slots:
    void search();
    void scan();
    void save();
    void undo();
    void signOff();
    void selectAll();
    void refresh();
    void printDelivery();
    void printUncollected();
    void readCard();

private:
    QWidget *buildLeft();
    QWidget *buildRight();
    void choosePatient(int row);
    void showHeader();
    void showAmounts();
    void showSerial();
    ListFilter currentFilter() const;
    void rowsChanged();
    QString fromDate() const;
    QString toDate() const;
    qint64 ward() const;
    Interaction &ui() { return *m_ui; }

    Database &m_db;
    const Parameters &m_params;
    bool m_healthCheckDepartment;
    std::unique_ptr<WidgetInteraction> m_boxes;
    Interaction *m_ui = nullptr;
    std::unique_ptr<PrintSink> m_ownSink;
    PrintSink *m_sink = nullptr;
    std::unique_ptr<Collection> m_collection;
    PatientListModel *m_patients = nullptr;
    CollectionRowsModel *m_rows = nullptr;
    qint64 m_cardPatient = 0;

    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    QRadioButton *m_outpatient = nullptr;
    QRadioButton *m_inpatient = nullptr;
    QComboBox *m_ward = nullptr;
    QLineEdit *m_number = nullptr;
    QLineEdit *m_name = nullptr;
    QTableView *m_patientView = nullptr;
    QLabel *m_photo = nullptr;
    std::vector<std::pair<QString, QLabel *>> m_header;
    QLineEdit *m_card = nullptr;
    QPushButton *m_readCard = nullptr;
    QButtonGroup *m_filters = nullptr;
    QLineEdit *m_barcode = nullptr;
    QLabel *m_arrears = nullptr;
    QLabel *m_amount = nullptr;
    QLabel *m_serial = nullptr;
    QLabel *m_serialPrefix = nullptr;
    QTableView *m_requestView = nullptr;
    QPushButton *m_deliver = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_undo = nullptr;
    QPushButton *m_signOff = nullptr;
    QCheckBox *m_draw = nullptr;
    QSpinBox *m_drawCount = nullptr;
    QTimer *m_prefixTimer = nullptr;
};

} // namespace specimen
} // namespace lis
