#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace lis {

class Database;

// The report and label printing calls as the windows make them. Each takes the window to attach
// its dialogs to and the workstation's connection first, asks where the output goes (a printer, a
// preview, or a PDF file; with no printer installed it offers a PDF file), shows its messages in
// message boxes and returns the boolean the callers test.
//
// Reports: PrintResult (the state "6" prints reviewed samples and moves them to "8"; "8" reprints),
// HzdPrint (pickup voucher), QueryJgFromLis (result query window; false when there is nothing to
// find). Labels: TxmPrint (numbers and labels tubes), HZDTxmPrint (barcode receipt). The inpatient
// label window (PrintTXM) is a child window of the main window, registered by PrintingForms.
bool PrintResult(QWidget *window, Database &db, const QString &testDate, const QString &firstSample, const QString &lastSample,
    qint64 staffId, const QString &instrument, const QString &state, int reserved = 0);
bool HzdPrint(QWidget *window, Database &db, const QString &registrationNo, const QString &orderList);
bool QueryJgFromLis(
    QWidget *window, Database &db, const std::function<void()> &callback, const QString &staffId, const QString &departmentId);
bool TxmPrint(QWidget *window, Database &db, const QString &orderList, qint64 staffId);
bool HZDTxmPrint(QWidget *window, Database &db, const QString &orderList, qint64 staffId);

} // namespace lis
