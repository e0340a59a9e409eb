#pragma once

#include "results/ResultRows.h"
#include "results/SampleList.h"
#include "results/Workbench.h"
#include "ui/ui/BaseForm.h"
#include "ui/ui/WidgetInteraction.h"

#include <QPointer>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

namespace lis {

class Interaction;

namespace results {

class MatchingPanel;

// "检验结果处理": the result workbench. On the right the instrument, test date, patient-type filter,
// state and the sample list; numbering a tube is a scan into the barcode box; moving in the list
// shows the sample's header on the left and its results in the middle, where results are typed
// (Enter saves and moves to the next item) and coloured by the flag rule.
class WorkbenchForm : public BaseForm {
    Q_OBJECT
public:
    WorkbenchForm(BaseFormContext context, WorkbenchSettings settings, QWidget *parent = nullptr);
    ~WorkbenchForm() override;
    // The workbench is where the day is spent: it asks for more than any screen has, and the main
    // window gives it the whole free area.
    QSize sizeHint() const override { return { 4096, 4096 }; }

    // Message boxes and questions go through this (tests give a script); the system's boxes by default.
    void setInteraction(Interaction *ui);

    SampleListModel *sampleList() const { return m_samples; }
    ResultRowsModel *results() const { return m_results; }
    QTableView *sampleGrid() const { return m_sampleView; }
    QTableView *resultGrid() const { return m_resultView; }
    QLineEdit *barcodeBox() const { return m_barcode; }
    QLineEdit *sampleNumberBox() const { return m_sampleNumber; }
    QComboBox *instrumentBox() const { return m_instrument; }
    QDateEdit *dateBox() const { return m_date; }
    QLabel *countLabel() const { return m_count; }
    MatchingPanel *matchingPanel() const { return m_matching; }
    QString headerValue(const QString &column) const;

    QString currentInstrument() const;
    ListState currentState() const;
    void setState(ListState state);
    QString currentDate() const;
    // Selects the sample in the list (and shows it); false when it is not listed.
    bool selectSample(const QString &ybh000);

public slots:
    void refreshList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    QWidget *buildHeaderPanel();
    QWidget *buildListPanel();
    void loadInstruments();
    void numberScannedTube();
    void showSample(int row);
    void clearSample();
    void focusFirstResult();

    Database &m_db;
    std::unique_ptr<WidgetInteraction> m_boxes;
    Interaction *m_ui = nullptr;
    std::unique_ptr<Interaction> m_relay; // what the logic holds: passes on to m_ui
    std::unique_ptr<Workbench> m_bench;
    SampleListModel *m_samples = nullptr;
    ResultRowsModel *m_results = nullptr;
    QTableView *m_sampleView = nullptr;
    QTableView *m_resultView = nullptr;
    QComboBox *m_group = nullptr;
    QComboBox *m_instrument = nullptr;
    QDateEdit *m_date = nullptr;
    QComboBox *m_patients = nullptr;
    QButtonGroup *m_states = nullptr;
    QLineEdit *m_barcode = nullptr;
    QLineEdit *m_sampleNumber = nullptr;
    QCheckBox *m_urgent = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_requested = nullptr;
    MatchingPanel *m_matching = nullptr;
    std::vector<std::pair<QString, QLabel *>> m_headerFields; // column -> value label
    std::vector<std::pair<QString, QCheckBox *>> m_headerFlags;
    SampleHeader m_header;
    QString m_shownSample;
};

} // namespace results
} // namespace lis
