#pragma once

#include "dictionaries/ReportItems.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace lis {
class Database;
class Interaction;
} // namespace lis

namespace lis::dictionaries {

// "仪器项目增加": a new report item of an instrument. "确定" checks the fields in order (the focus
// goes to the first one missing), stores the item and closes; "取消" asks before it closes.
class ReportItemAddDialog : public QDialog {
    Q_OBJECT
public:
    ReportItemAddDialog(Database &db, Interaction &ui, const QString &instrument, QWidget *parent = nullptr);

    // What the fields hold now.
    ReportItemDraft draft() const;
    // The id of the item stored by "确定"; 0 before.
    qint64 storedItem() const { return m_stored; }

    QLineEdit *chineseNameEdit() const { return m_name; }
    QLineEdit *field(DraftProblem::Field field) const;
    QComboBox *resultTypeBox() const { return m_type; }
    QComboBox *precisionBox() const { return m_precision; }
    QLineEdit *pinyinEdit() const { return m_pinyin; }
    QLineEdit *wubiEdit() const { return m_wubi; }
    QLineEdit *orderEdit() const { return m_order; }

public slots:
    void confirm();
    void reject() override;

private:
    void fillShortCodes();

    Database &m_db;
    Interaction &m_ui;
    qint64 m_stored = 0;
    QComboBox *m_instrument;
    QLineEdit *m_code, *m_name, *m_english, *m_description, *m_default, *m_pinyin, *m_wubi, *m_method, *m_unit, *m_order, *m_channel,
        *m_factor;
    QComboBox *m_precision, *m_type;
    QCheckBox *m_byAge, *m_bySex, *m_bySpecimen, *m_parallel, *m_inUse;
};

} // namespace lis::dictionaries
