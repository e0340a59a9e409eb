/*
 * Adapts the printing calls the windows make to the environment-based printing functions. Each
 * printing call builds a WidgetInteraction and a DialogSink on the given window and bundles them
 * with the database and defaultReportsDir() into a PrintEnvironment. That environment lives only
 * for the call. QueryJgFromLis instead checks for released reports and opens the result query
 * window.
 */
#include "printing/ui/PrintingLibrary.h"

#include "data/Database.h"
#include "printing/LabelPrinting.h"
#include "printing/ReportLayout.h"
#include "printing/ReportPrinting.h"
#include "printing/ResultQuery.h"
#include "printing/ui/OutputDialog.h"
#include "printing/ui/PrintingWindows.h"
#include "ui/ui/WidgetInteraction.h"

namespace lis {

// The trailing int is unnamed and ignored. The other arguments are copied field for field into the
// ReportRequest.
bool PrintResult(QWidget *window, Database &db, const QString &testDate, const QString &firstSample, const QString &lastSample,
    qint64 staffId, const QString &instrument, const QString &state, int)
{
    WidgetInteraction ui(window);
    DialogSink sink(window, ui);
    ReportRequest request;
    request.testDate = testDate;
    request.firstSample = firstSample;
    request.lastSample = lastSample;
    request.staffId = staffId;
    request.instrument = instrument;
    request.state = state;
    // The PrintEnvironment holds references to the local ui and sink, which stay valid because
    // printResult returns before they go out of scope.
    return printResult({ db, ui, sink, defaultReportsDir() }, request);
}

bool HzdPrint(QWidget *window, Database &db, const QString &registrationNo, const QString &orderList)
{
    WidgetInteraction ui(window);
    DialogSink sink(window, ui);
    return hzdPrint({ db, ui, sink, defaultReportsDir() }, registrationNo, orderList);
}

bool TxmPrint(QWidget *window, Database &db, const QString &orderList, qint64 staffId)
{
    WidgetInteraction ui(window);
    DialogSink sink(window, ui);
    return txmPrint({ db, ui, sink, defaultReportsDir() }, orderList, staffId);
}

bool HZDTxmPrint(QWidget *window, Database &db, const QString &orderList, qint64 staffId)
{
    WidgetInteraction ui(window);
    DialogSink sink(window, ui);
    return hzdTxmPrint({ db, ui, sink, defaultReportsDir() }, orderList, staffId);
}

// The staff id parameter is unnamed and unused.
bool QueryJgFromLis(QWidget *window, Database &db, const std::function<void()> &callback, const QString &, const QString &departmentId)
{
    // A database error while checking is reported as false, the same answer as having no reports.
    try {
        if (!hasReports(db, departmentId))
            return false;
    } catch (const DbError &) {
        return false;
    }
    // The window is parented to `window`, so Qt deletes it along with that parent.
    auto *form = new ResultQueryWindow(db, departmentId, window);
    // The window opens on the last week's reports rather than on an empty list.
    form->search();
    // The form is the connection's context object, so the callback connection ends when the form
    // is destroyed.
    if (callback)
        QObject::connect(form, &BaseForm::formClosed, form, [callback](const QString &) { callback(); });
    form->showAsWindow();
    return true;
}

} // namespace lis
