#pragma once

#include "results/Matching.h"

#include <QWidget>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace lis {

class Database;
class Interaction;
struct Session;

namespace results {

// The matching panel (对应) of the workbench: the sample number, the patient's type and number
// (Enter lists the open requests), the requests with their tick column, 确定 and 取消.
class MatchingPanel : public QWidget {
    Q_OBJECT
public:
    MatchingPanel(Database &db, const Session &session, Interaction &ui, MatchingSettings settings, QWidget *parent = nullptr);

    // The workbench moved to a sample: the panel takes its number and patient. Pending ticks of
    // another sample are asked about first (see leave()).
    void follow(
        const QString &instrument, const QString &date, const QString &ybh000, const QString &patientNumber, const QString &patientType);
    // The instrument and test date of the workbench (a number not in the list may be matched too).
    void setBench(const QString &instrument, const QString &date);
    // Leaving: asks about pending ticks and empties the list.
    void leave();
    // Lists the requests of the patient typed in (what Enter in the patient box does).
    void list();
    void confirm();

    Matching &matching() { return m_matching; }
    MatchingModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *sampleBox() const { return m_sample; }
    QLineEdit *patientBox() const { return m_patient; }
    QComboBox *patientTypeBox() const { return m_type; }

signals:
    // A sample was matched (its number): the workbench shows it again.
    void matched(const QString &ybh000);

private:
    Matching m_matching;
    MatchingModel *m_model = nullptr;
    QString m_instrument, m_date;
    QLineEdit *m_sample = nullptr;
    QComboBox *m_type = nullptr;
    QLineEdit *m_patient = nullptr;
    QTableView *m_grid = nullptr;
};

} // namespace results
} // namespace lis
