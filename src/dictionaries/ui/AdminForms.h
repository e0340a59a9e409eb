#pragma once

#include "ui/ui/DictionaryForm.h"

class QComboBox;
class QLabel;
class QSplitter;

namespace lis {

struct FormContext;
class LookupEdit;
class StaffRightModel;
class RequestReportMapModel;
class TestTeamModel;
class TeamMemberModel;

// The administration dictionaries of the "字典维护" menu. Each is the one dictionary form over its
// table model; the windows below add only the selector above the grid that their rows hang on.

// Editing needs the module that opens the window (the main-window action the module switches on).
std::function<bool()> moduleRight(const FormContext &context, const QString &actionName);

// 员工权限维护 (frmJY_ygQXWH): the staff member is chosen above the grid; the grid lists and grants
// that member's rights per instrument.
class StaffRightsForm : public DictionaryForm {
    Q_OBJECT
public:
    StaffRightsForm(const FormContext &context, QWidget *parent = nullptr);

    LookupEdit *staffEdit() const { return m_staff; }
    StaffRightModel *rights() const;
    // Lists the rights of a staff member (the look-up's choice does the same). Refused while the
    // grid holds unsaved edits.
    bool chooseStaff(qint64 staffId);
    // "授予全部": every right of the dictionary on one instrument, asked for, as unsaved rows.
    void grantAll();

protected:
    void addRecord() override;

private:
    void showStaff();
    LookupEdit *m_staff;
    QLabel *m_staffLabel;
};

// 申请对照报告项目 (frmJY_ZLBGDY): the instrument is chosen above the grid.
class RequestReportMapForm : public DictionaryForm {
    Q_OBJECT
public:
    RequestReportMapForm(const FormContext &context, QWidget *parent = nullptr);

    QComboBox *instrumentBox() const { return m_instrument; }
    RequestReportMapModel *mappings() const;

protected:
    void addRecord() override;

private:
    QComboBox *m_instrument;
    int m_lastInstrument = -1;
};

// 用户小组维护 (FrmJY_XZRYWH): the test teams beside the members of the current team, each the
// dictionary form over its own table.
class UserGroupsForm : public BaseForm {
    Q_OBJECT
public:
    UserGroupsForm(const FormContext &context, QWidget *parent = nullptr);

    DictionaryForm *teams() const { return m_teams; }
    DictionaryForm *members() const { return m_members; }
    TeamMemberModel *memberModel() const;
    void setInteraction(Interaction *interaction);

    bool hasUnsavedEdits() const override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void followTeam();
    DictionaryForm *m_teams;
    DictionaryForm *m_members;
    QString m_shownTeam;
};

QWidget *createSpecimenSourceForm(const FormContext &context, QWidget *parent);
QWidget *createProfessionalGroupForm(const FormContext &context, QWidget *parent);
QWidget *createPermissionForm(const FormContext &context, QWidget *parent);

} // namespace lis
