#pragma once

#include "core/Workstation.h"
#include "specimen/Collection.h"
#include "specimen/CollectionQueue.h"
#include "specimen/CollectionModels.h"
#include "ui/ui/BaseForm.h"
#include "ui/ui/WidgetInteraction.h"

#include <functional>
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

class QueuePanel;

// "检验标本采集": on the left the condition box and the patient list, on the right the patient box,
// the list filter, the barcode box with the amounts and the pickup serial, the request grid and the
// buttons. A tube is scanned into the barcode box (a scanner types the code and Enter); 保存 writes
// the collection in one short transaction; nothing waits on the user inside one.
//
// On a workstation that runs a collection counter (Lis.INI HJPZ/HJQLX "4") the window also runs
// the counter's queue: it opens the counter when shown before the closing time, tops it up every
// three seconds, pauses it after the closing time or while 停止是否有效 is ticked, lists the
// counter's tickets in 排队叫号信息 and closes the counter when the window closes.
class CollectionForm : public BaseForm {
    Q_OBJECT
public:
    // `station` is what the shell read from Lis.INI; `photoPermission` lets the user look at the
    // patient photos stored with the requests.
    CollectionForm(BaseFormContext context, const Parameters &params, bool healthCheckDepartment, QWidget *parent = nullptr,
        const WorkstationSettings &station = {}, bool photoPermission = false);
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
    // The queue of the counter this workstation runs; null when it runs none.
    CollectionQueue *queue() const { return m_queue.get(); }
    QueuePanel *queuePanel() const { return m_queuePanel; }
    QCheckBox *stopBox() const { return m_stop; }
    QTimer *queueTimer() const { return m_queueTimer; }
    QLabel *photoPanel() const { return m_photo; }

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
    // The queue: 下一位, 重呼, the timer's tick, the tickets shown again.
    void nextInQueue();
    void callAgain();
    void queueTick();
    void showTickets();
    // Double-click on the photo panel: the current row's photo at full size.
    void viewPhoto();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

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
    void startQueue();
    void stopToggled(bool stopped);
    // Runs one queue operation; a database error stops the queue timer and is reported once.
    bool queueCall(const std::function<void()> &operation);
    void showPhoto();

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

    WorkstationSettings m_station;
    bool m_photoPermission = false;
    std::unique_ptr<CollectionQueue> m_queue;
    QueuePanel *m_queuePanel = nullptr;
    QCheckBox *m_stop = nullptr;
    QTimer *m_queueTimer = nullptr;
    bool m_queueStarted = false;
    bool m_queueClosed = false;
    bool m_inQueueCall = false;
};

} // namespace specimen
} // namespace lis
