#pragma once

#include "results/HeaderEdits.h"
#include "results/ResultRows.h"
#include "results/SampleItems.h"
#include "results/SampleList.h"
#include "results/Workbench.h"
#include "ui/ui/BaseForm.h"
#include "ui/ui/WidgetInteraction.h"

#include <QPointer>
#include <functional>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QTabWidget;

namespace lis {

class Interaction;
class LookupEdit;

namespace results {

class ImagesPage;
class MatchingPanel;
class ReviewCommands;
class SedimentPage;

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
    QCheckBox *compareBox() const { return m_compare; }
    MatchingPanel *matchingPanel() const { return m_matching; }
    ReviewCommands *reviewCommands() const { return m_review; }
    QString headerValue(const QString &column) const;

    // The sample's items and header (WorkbenchEdits.cpp).
    QPushButton *addButton() const { return m_addButton; }
    QPushButton *deleteButton() const { return m_deleteButton; }
    QPushButton *defaultButton() const { return m_defaultButton; }
    QPushButton *editPatientButton() const { return m_editButton; }
    // The remark (DYBZ00) and comment (BBBZ00) edits, written when left.
    QLineEdit *headerEditor(const QString &column) const;
    QCheckBox *flagBox(const QString &column) const;
    LookupEdit *diagnosisBox() const { return m_diagnosis; }
    SedimentPage *sedimentPage() const { return m_sediment; }
    ImagesPage *imagesPage() const { return m_images; }
    QLabel *qcMark() const { return m_qcMark; }
    QLineEdit *searchBox() const { return m_search; }
    QComboBox *searchByBox() const { return m_searchBy; }
    QPushButton *itemQueryButton() const { return m_itemQuery; }
    // The OD of the current result row.
    QLineEdit *odBox() const { return m_od; }
    // What the dialogs of 增加 and E answer; tests answer instead of a person.
    using ItemChooser = std::function<std::optional<std::vector<AddableItem>>(const std::vector<AddableItem> &)>;
    using PatientEditor = std::function<std::optional<std::pair<PatientData, QString>>(const PatientData &, bool newSample, const QString &digits)>;
    void setItemChooser(ItemChooser chooser) { m_chooseItems = std::move(chooser); }
    void setPatientEditor(PatientEditor editor) { m_editPatient = std::move(editor); }

    QString currentInstrument() const;
    ListState currentState() const;
    void setState(ListState state);
    QString currentDate() const;
    // Selects the sample in the list (and shows it); false when it is not listed.
    bool selectSample(const QString &ybh000);

public slots:
    void refreshList();
    void addItems();
    // 删除: the current item with the result grid focused, the sample with the list focused.
    void deleteCurrent();
    void defaultResults();
    // E: the patient data of the sample, or the header of a sample no request is bound to yet.
    void editPatient();
    // 项目: the samples of the day whose patients have a request for the item named in the search box.
    void queryByItem();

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
    // WorkbenchEdits.cpp
    void setUpEdits();
    QWidget *headerEditorFor(const QString &column);
    void addFlagBox(const QString &column, QCheckBox *box);
    void buildEditButtons(QBoxLayout *row);
    void showHeaderEdits();
    void writeHeaderText(const QString &column, QLineEdit *edit);
    void showSampleAgain(const QString &ybh000);
    void buildPages(QTabWidget *pages);
    QWidget *buildQcMark();
    void buildSearchRow(QBoxLayout *panel);
    QWidget *buildOdRow();
    void showPages(bool qcSample);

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
    QCheckBox *m_compare = nullptr; // 对比值
    QLabel *m_count = nullptr;
    QLabel *m_requested = nullptr;
    MatchingPanel *m_matching = nullptr;
    ReviewCommands *m_review = nullptr;
    std::vector<std::pair<QString, QLabel *>> m_headerFields; // column -> value label
    std::vector<std::pair<QString, QCheckBox *>> m_headerFlags;
    SampleHeader m_header;
    QString m_shownSample;
    // WorkbenchEdits.cpp
    std::unique_ptr<SampleItems> m_items;
    std::unique_ptr<HeaderEdits> m_headerEdits;
    ItemChooser m_chooseItems;
    PatientEditor m_editPatient;
    std::vector<std::pair<QString, QLineEdit *>> m_headerEditors;
    LookupEdit *m_diagnosis = nullptr;
    QPushButton *m_addButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_defaultButton = nullptr;
    QPushButton *m_editButton = nullptr;
    SedimentPage *m_sediment = nullptr;
    ImagesPage *m_images = nullptr;
    QLabel *m_qcMark = nullptr;
    QLineEdit *m_search = nullptr;
    QComboBox *m_searchBy = nullptr;
    QPushButton *m_itemQuery = nullptr;
    QLineEdit *m_od = nullptr;
    int m_odRow = -1;
    QWidget *m_lastGrid = nullptr; // the sample list or the result grid, whichever had the focus last
};

} // namespace results
} // namespace lis
