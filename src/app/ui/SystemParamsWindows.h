#pragma once

#include "app/SystemParams.h"
#include "core/Registry.h"
#include "ui/ui/BaseForm.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;

namespace lis {

class Interaction;

// TfrmSysParams ("系统参数设置"): the logged-in user's look-up input, printers and the order of
// the collection information.
class PersonalSettingsWindow : public BaseForm {
    Q_OBJECT
public:
    PersonalSettingsWindow(const FormContext &context, QWidget *parent = nullptr, Interaction *ui = nullptr);
    ~PersonalSettingsWindow() override;

    QComboBox *inputMethodBox() const { return m_inputMethod; }
    QComboBox *searchColumnBox() const { return m_searchColumn; }
    QComboBox *directionBox() const { return m_direction; }
    QListWidget *collectionList() const { return m_collection; }
    QPushButton *okButton() const { return m_ok; }
    // "确定(&Q)": true when saved (the window then closes).
    bool save();

private:
    void move(int delta);

    FormContext m_context;
    std::unique_ptr<Interaction> m_ownUi;
    Interaction *m_ui;
    QStringList m_inputMethods;
    QComboBox *m_inputMethod = nullptr;
    QComboBox *m_searchColumn = nullptr;
    QComboBox *m_direction = nullptr;
    QSpinBox *m_rowLimit = nullptr;
    QComboBox *m_printers[4] = {};
    QListWidget *m_collection = nullptr;
    QPushButton *m_ok = nullptr;
};

// TfrmJY_SystemParam ("用户系统参数设置"): the laboratory's rows of XT_XTCS00.
class LabParameterWindow : public BaseForm {
    Q_OBJECT
public:
    LabParameterWindow(const FormContext &context, QWidget *parent = nullptr, Interaction *ui = nullptr);
    ~LabParameterWindow() override;

    QTableView *view() const { return m_view; }
    QStandardItemModel *model() const { return m_model; }
    bool isEditing() const { return m_editing; }
    void refresh();
    void setEditing(bool on);
    bool save();
    void cancel();
    void runQuery(int field, const QString &text);
    // Opens wide enough for its columns and tall enough for a screenful of parameters.
    QSize sizeHint() const override;
    // Values changed in the grid and not yet saved.
    bool hasUnsavedEdits() const override;

private:
    FormContext m_context;
    std::unique_ptr<Interaction> m_ownUi;
    Interaction *m_ui;
    QTableView *m_view = nullptr;
    QStandardItemModel *m_model = nullptr;
    QWidget *m_queryBar = nullptr;
    QComboBox *m_queryField = nullptr;
    QLineEdit *m_queryText = nullptr;
    bool m_editing = false;
    int m_lastField = 0;
    QString m_lastText;
};

} // namespace lis
