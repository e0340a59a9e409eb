#pragma once

#include "results/CriticalQuery.h"
#include "ui/ui/BaseForm.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace lis {

class Interaction;
class PrintSink;
class WidgetInteraction;

namespace results {

// "危急值（超警戒值）结果查询": the critical results (page 警戒值查询) and the notifiable-disease
// samples (page 疫报查询) of a period, filtered by sample, record number, age, sex, patient type,
// specimen and, when ticked, requested item, department and instrument; printed as a list, all of
// it or the selected sample.
class CriticalQueryForm : public BaseForm {
    Q_OBJECT
public:
    CriticalQueryForm(BaseFormContext context, QWidget *parent = nullptr);
    ~CriticalQueryForm() override;
    // A list of many columns: it takes the room the main window has.
    QSize sizeHint() const override { return { 1300, 700 }; }

    void setInteraction(Interaction *ui);
    void setPrintSink(PrintSink *sink);

    CriticalQueryFilter filter() const;
    CriticalQueryModel *model(CriticalPage page) const { return page == CriticalPage::Critical ? m_critical : m_epidemic; }
    QTableView *view(CriticalPage page) const { return page == CriticalPage::Critical ? m_criticalView : m_epidemicView; }
    QTabWidget *pages() const { return m_pages; }
    QDateEdit *fromDate() const { return m_dateFrom; }
    QDateEdit *toDate() const { return m_dateTo; }

public slots:
    void query();
    void printAll();
    void printSelected();

private:
    CriticalPage currentPage() const;
    bool print(const QString &onlySample);

    Database &m_db;
    std::unique_ptr<WidgetInteraction> m_boxes;
    Interaction *m_ui = nullptr;
    std::unique_ptr<PrintSink> m_ownSink;
    PrintSink *m_sink = nullptr;
    QDateEdit *m_dateFrom = nullptr, *m_dateTo = nullptr;
    QLineEdit *m_sampleFrom = nullptr, *m_sampleTo = nullptr, *m_recordFrom = nullptr, *m_recordTo = nullptr;
    QLineEdit *m_ageFrom = nullptr, *m_ageTo = nullptr;
    QComboBox *m_sex = nullptr, *m_patientType = nullptr, *m_specimen = nullptr;
    QCheckBox *m_useTreatment = nullptr, *m_useDepartment = nullptr, *m_useInstrument = nullptr;
    QComboBox *m_treatment = nullptr, *m_department = nullptr, *m_instrument = nullptr;
    QTabWidget *m_pages = nullptr;
    CriticalQueryModel *m_critical = nullptr, *m_epidemic = nullptr;
    QTableView *m_criticalView = nullptr, *m_epidemicView = nullptr;
    QLabel *m_count = nullptr;
};

} // namespace results
} // namespace lis
