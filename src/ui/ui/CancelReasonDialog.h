#pragma once

#include "ui/ui/WidgetInteraction.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace lis {

class Database;

// TFrmJY_Password: who cancels an entry ("请输入工号") and why (a reason of the CXYY00 list or typed).
class CancelReasonDialog : public QDialog {
    Q_OBJECT
public:
    CancelReasonDialog(Database &db, QWidget *parent = nullptr);
    qint64 staffId() const { return m_id; }
    QString workNumber() const { return m_workNumber; }
    QString reason() const { return m_reason; }
    QLineEdit *userEdit() const { return m_user; }
    QComboBox *reasonCombo() const { return m_reasons; }

public slots:
    void onOk();

private:
    Database &m_db;
    WidgetInteraction m_ui;
    QLineEdit *m_user;
    QComboBox *m_reasons;
    qint64 m_id = 0;
    QString m_workNumber, m_reason;
};

} // namespace lis
