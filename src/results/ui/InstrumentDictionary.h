#pragma once

#include "results/Instruments.h"
#include "ui/ui/DictionaryForm.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

namespace lis {

class Database;
class Interaction;

// "仪器定义增加": a new instrument's code, names, host and serial settings. "确定(&Q)" checks the
// draft in the system's order and stores it; "取消(&C)" asks before leaving.
class InstrumentAddDialog : public QDialog {
    Q_OBJECT
public:
    InstrumentAddDialog(Database &db, Interaction &ui, QWidget *parent = nullptr);

    // The code stored by the last accepted confirmation.
    const QString &storedCode() const { return m_storedCode; }
    results::InstrumentDraft draft() const;

public slots:
    void confirm();
    void reject() override;

private:
    QWidget *fieldWidget(results::InstrumentDraftProblem::Field field) const;

    Database &m_db;
    Interaction &m_ui;
    QString m_storedCode;
    QLineEdit *m_code, *m_name, *m_shortName, *m_host, *m_state, *m_classLetter, *m_manufacturer, *m_reagentMaker, *m_description,
        *m_linkDate, *m_colour;
    QComboBox *m_group, *m_duplex, *m_comPort, *m_baudRate, *m_dataBits, *m_parity, *m_stopBits, *m_inUse, *m_specimen;
};

// "仪器定义字典": the instruments in a grid; "增加" opens the add dialog, the grid edits and deletes.
class InstrumentForm : public DictionaryForm {
    Q_OBJECT
public:
    // `mayEdit` answers whether the user may change instruments at the moment of a command.
    InstrumentForm(BaseFormContext context, std::function<bool()> mayEdit, QWidget *parent = nullptr);

    results::InstrumentModel *instruments() const;

protected:
    void addRecord() override;
};

} // namespace lis
