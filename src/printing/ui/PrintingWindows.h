#pragma once

#include "printing/ResultQuery.h"

#include <QDialog>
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
class ResultQueryWindow : public QDialog {
    Q_OBJECT
public:
    ResultQueryWindow(Database &db, QString department, QWidget *parent = nullptr);
    QStandardItemModel *model() const { return m_model; }
    void search();
    void printSelected();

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

// "住院条形码打印": the ward's inpatient requests; ticked ones get tubes and labels (TxmPrint).
class InpatientLabelWindow : public QDialog {
    Q_OBJECT
public:
    InpatientLabelWindow(Database &db, QString ward, qint64 staffId, QWidget *parent = nullptr);
    QStandardItemModel *model() const { return m_model; }
    void reload();
    void printTicked();

private:
    Database &m_db;
    QString m_ward;
    qint64 m_staffId;
    QDateEdit *m_from, *m_to;
    QTableView *m_view;
    QStandardItemModel *m_model;
    std::vector<LabelCandidate> m_rows;
};

} // namespace lis
