#pragma once

#include "specimen/RequestEntry.h"
#include "ui/ui/BaseForm.h"
#include "ui/ui/WidgetInteraction.h"

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace lis {

class LookupEdit;
class Parameters;

namespace specimen {

// "检验单申请": the patient by registration or inpatient number (or card, or registered here as a
// health-check person), the orders of the patient's number that this department requested or
// executes, and the entry of one order: item with sub-items, specimen, requesting department and
// doctor, diagnosis, remark, urgency. The buttons add, change, delete, execute, cancel an execution
// and write off. The order maintenance window and the health-check registration form are this
// window under their own captions (the latter opens on the registration).
class RequestEntryForm : public BaseForm {
    Q_OBJECT
public:
    enum class Mode { RequestEntry, OrderMaintenance, HealthCheck };
    RequestEntryForm(const QString &formName, Mode mode, BaseFormContext context, const Parameters &params, QWidget *parent = nullptr);
    ~RequestEntryForm() override;

    void setInteraction(Interaction *ui) { m_ui = ui ? ui : m_boxes.get(); }
    void setCardReader(CardReader *reader) { m_card = reader ? reader : &m_noCard; }
    // The registration dialog of 体检人员 (tests answer it): name, sex "M"/"F", birth date YYYYMMDD.
    struct Person {
        QString name, sex, birthDate;
    };
    void setPersonDialog(std::function<std::optional<Person>()> dialog) { m_personDialog = std::move(dialog); }

    RequestEntry &entry() { return *m_entry; }
    RequestOrderModel *model() const { return m_model; }
    SubItemModel *subItemModel() const { return m_subModel; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *numberBox() const { return m_number; }
    LookupEdit *itemBox() const { return m_item; }
    QComboBox *specimenBox() const { return m_specimen; }
    QLineEdit *remarkBox() const { return m_remark; }
    QCheckBox *urgentBox() const { return m_urgent; }
    QPushButton *button(const QString &caption) const;
    bool isEditing() const { return m_editing; }
    QString headerValue(const QString &caption) const;

    bool hasUnsavedEdits() const override;
    QString unsavedEditsQuestion() const override;
    QSize sizeHint() const override { return { 1340, 680 }; }

public slots:
    void choosePatient();
    void readCard();
    void registerPerson();
    void add();
    void change();
    void cancelEntry();
    void save();
    void remove();
    void execute();
    void cancelExecution();
    void writeOff();
    void refresh();

private:
    QWidget *buildTop();
    QWidget *buildPatientBox();
    QWidget *buildEntry();
    QWidget *buildButtons();
    void showPatient();
    void itemChosen(qint64 item, qint64 order);
    void setEditing(bool on);
    void fillForm(const RequestForm &form);
    RequestForm readForm() const;
    OrderFilter currentFilter() const;
    void rowsChanged();
    int currentRow() const;
    std::vector<int> selectedRows() const;
    Interaction &ui() { return *m_ui; }

    Database &m_db;
    Mode m_mode;
    std::unique_ptr<WidgetInteraction> m_boxes;
    Interaction *m_ui = nullptr;
    UnconfiguredCardReader m_noCard;
    CardReader *m_card = &m_noCard;
    std::function<std::optional<Person>()> m_personDialog;
    std::unique_ptr<RequestEntry> m_entry;
    RequestOrderModel *m_model = nullptr;
    SubItemModel *m_subModel = nullptr;

    QRadioButton *m_outpatient = nullptr;
    QRadioButton *m_inpatient = nullptr;
    QLabel *m_numberLabel = nullptr;
    QLineEdit *m_number = nullptr;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    std::vector<std::pair<QString, QLabel *>> m_header;
    QTableView *m_grid = nullptr;
    QGroupBox *m_entryBox = nullptr;
    LookupEdit *m_item = nullptr;
    QComboBox *m_specimen = nullptr;
    LookupEdit *m_department = nullptr;
    LookupEdit *m_doctor = nullptr;
    LookupEdit *m_diagnosis = nullptr;
    QLineEdit *m_remark = nullptr;
    QCheckBox *m_urgent = nullptr;
    QTableView *m_subGrid = nullptr;
    std::vector<QPushButton *> m_buttons;
    QPushButton *m_executed = nullptr;
    QPushButton *m_writtenOff = nullptr;

    bool m_editing = false;
    RequestForm m_form; // the order being entered: ids behind the look-up edits
};

} // namespace specimen
} // namespace lis
