#pragma once

#include "printing/ResultQuery.h"
#include "ui/ui/BaseForm.h"

#include <functional>

class QDateEdit;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QLabel;

namespace lis {

class Database;

// "检验结果查询": released reports by patient name, number, barcode and test date; read-only; prints
// the selected reports.
class ResultQueryWindow : public BaseForm {
    Q_OBJECT
public:
    ResultQueryWindow(Database &db, QString department, QWidget *parent = nullptr);
    QStandardItemModel *model() const { return m_model; }
    void search();
    void printSelected();
    // A double click on a row: the report in a print preview (printing from it counts as printed).
    void previewReport(int row);

private:
    Database &m_db;
    QString m_department;
    QLineEdit *m_name, *m_patientNo, *m_barcode;
    QDateEdit *m_from, *m_to;
    QTableView *m_view;
    QStandardItemModel *m_model;
    QLabel *m_status;
    std::vector<ResultQueryRow> m_rows;
};

// "住院条形码打印": the ward's inpatient requests; ticked ones get tubes and labels (TxmPrint). A
// child window of the main window like the others; says when nothing is found and when the labels
// went out.
class InpatientLabelWindow : public BaseForm {
    Q_OBJECT
public:
    InpatientLabelWindow(Database &db, QString ward, qint64 staffId, QWidget *parent = nullptr);
    QStandardItemModel *model() const { return m_model; }
    QLabel *statusLabel() const { return m_status; }
    void reload();
    void printTicked();
    QSize sizeHint() const override;

private:
    Database &m_db;
    QString m_ward;
    qint64 m_staffId;
    QDateEdit *m_from, *m_to;
    QTableView *m_view;
    QStandardItemModel *m_model;
    QLabel *m_status;
    std::vector<LabelCandidate> m_rows;
};

} // namespace lis
