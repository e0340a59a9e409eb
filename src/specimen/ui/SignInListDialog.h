#pragma once

#include "specimen/SignInLists.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;

namespace lis {

class Database;
class Interaction;
class PrintSink;
struct Session;

namespace specimen {

// The sign-in list of the sign-in window (签收打印): a ward with tubes signed in since yesterday,
// the 细菌 tick for the microbiology groups only, the list's tubes below, and 打印, which prints the
// list (through a preview by default) and then marks exactly the printed rows as listed.
class SignInListDialog : public QDialog {
    Q_OBJECT
public:
    SignInListDialog(Database &db, const Session &session, QWidget *parent = nullptr);
    ~SignInListDialog() override;

    // Message boxes (tests give a script) and the output (tests give a PDF sink).
    void setInteraction(Interaction *ui);
    void setPrintSink(PrintSink *sink) { m_testSink = sink; }
    void setReportsDir(const QString &dir) { m_reportsDir = dir; }

    SheetLinesModel *model() const { return m_model; }
    QComboBox *wardChoice() const { return m_ward; }
    QCheckBox *microbiologyTick() const { return m_micro; }

public slots:
    void refresh();
    // True when the list went out (and its rows were stamped).
    bool print();

private:
    qint64 ward() const;
    Interaction &ui() { return *m_ui; }

    Database &m_db;
    std::unique_ptr<SignInLists> m_lists;
    std::unique_ptr<Interaction> m_ownUi;
    Interaction *m_ui = nullptr;
    PrintSink *m_testSink = nullptr;
    QString m_reportsDir;
    SheetLinesModel *m_model = nullptr;
    QComboBox *m_ward = nullptr;
    QCheckBox *m_micro = nullptr;
    QTableView *m_grid = nullptr;
    QLabel *m_count = nullptr;
};

} // namespace specimen
} // namespace lis
