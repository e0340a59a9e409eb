/*
 * Builds the administration windows on DictionaryForm. Each create function or form constructor
 * fills a DictionaryConfig with the grid name, search column, per-column typing patterns, picks
 * that copy lookup fields into model columns, row colours and the module right that allows
 * editing, then hands it with its TableModel to the form. The staff-rights and request-mapping
 * forms add a chooser above the grid that sets the model's filter and refreshes, refusing while
 * the page may not change. The user-group window pairs a team form with a member form that follows
 * the current stored team.
 */
#include "dictionaries/ui/AdminForms.h"

#include "core/Identifiers.h"
#include "core/Interaction.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "data/DbError.h"
#include "dictionaries/AdminRules.h"
#include "dictionaries/DictionariesTexts.h"
#include "dictionaries/PermissionModel.h"
#include "dictionaries/ProfessionalGroupModel.h"
#include "dictionaries/RequestReportMapModel.h"
#include "dictionaries/SpecimenSourceModel.h"
#include "dictionaries/StaffRightModel.h"
#include "dictionaries/TestTeamModels.h"
#include "dictionaries/ui/AdminLookups.h"
#include "ui/LookupCatalog.h"
#include "ui/UiTexts.h"
#include "ui/ui/LookupEdit.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace lis {

namespace t = dictionaries::texts;

namespace {

// Y/N flags take only those letters while typing.
QString flagKeys()
{
    // Used as a per-column key pattern by the keyFilter callbacks below; columns without a pattern
    // get an empty string.
    return QStringLiteral("[YNyn]");
}

// Rows switched off (a flag "N") are drawn grey, as the dictionaries show retired entries.
std::function<QColor(const TableModel &, int)> offRowsGrey(int flagColumn)
{
    return [flagColumn](const TableModel &model, int row) {
        // Rows whose flag reads exactly "N" get the grey; any other value, blank included, gets a
        // default-constructed, invalid QColor.
        return model.text(row, flagColumn) == QLatin1String("N") ? QColor(0xD8, 0xD8, 0xD8) : QColor();
    };
}

} // namespace

std::function<bool()> moduleRight(const FormContext &context, const QString &actionName)
{
    const Session *session = &context.session;
    const ShellState *shell = &context.shell;
    // The session and shell are held by pointer, so both must outlive the returned function; the
    // right is asked afresh on each call rather than once here.
    return [session, shell, actionName] { return admin::holdsModule(*session, *shell, actionName); };
}

// ---- 标本来源字典 ----

QWidget *createSpecimenSourceForm(const FormContext &context, QWidget *parent)
{
    DictionaryConfig config;
    config.gridName = QStringLiteral("DBGridEh1");
    config.searchColumn = SpecimenSourceModel::Name;
    config.searchCaption = t::specimen::name();
    config.keyFilter = [](const TableModel &, int, int column) { return column == SpecimenSourceModel::Valid ? flagKeys() : QString(); };
    config.rowColour = offRowsGrey(SpecimenSourceModel::Valid);
    config.mayEdit = moduleRight(context, actions::specimenSources());
    auto *form = new DictionaryForm(
        forms::specimenSources(), baseFormContext(context), new SpecimenSourceModel(context.database()), std::move(config), parent);
    form->setWindowTitle(t::specimen::caption());
    return form;
}

// ---- 专业组别维护 ----

QWidget *createProfessionalGroupForm(const FormContext &context, QWidget *parent)
{
    DictionaryConfig config;
    config.gridName = QStringLiteral("DBGridEh1");
    config.searchColumn = ProfessionalGroupModel::Name;
    config.searchCaption = t::group::name();
    config.keyFilter = [](const TableModel &, int, int column) {
        return column == ProfessionalGroupModel::InUse ? flagKeys()
            : column == ProfessionalGroupModel::Id     ? QStringLiteral("[0-9]")
                                                       : QString();
    };
    config.rowColour = offRowsGrey(ProfessionalGroupModel::InUse);
    config.mayEdit = moduleRight(context, actions::professionalGroups());
    auto *form = new DictionaryForm(
        forms::professionalGroups(), baseFormContext(context), new ProfessionalGroupModel(context.database()), std::move(config), parent);
    form->setWindowTitle(t::group::caption());
    return form;
}

// ---- 权限字典维护 ----

QWidget *createPermissionForm(const FormContext &context, QWidget *parent)
{
    DictionaryConfig config;
    config.gridName = QStringLiteral("DBGridEh1");
    config.multiDelete = true;
    config.searchColumn = PermissionModel::Name;
    config.searchCaption = t::permission::functionName();
    config.keyFilter = [](const TableModel &, int, int column) {
        return column == PermissionModel::Type || column == PermissionModel::Code ? QStringLiteral("[A-Za-z0-9_$]") : QString();
    };
    config.mayEdit = moduleRight(context, actions::rightsDictionary());
    auto *model = new PermissionModel(context.database());
    auto *form = new DictionaryForm(forms::permissionDictionary(), baseFormContext(context), model, std::move(config), parent);
    form->setWindowTitle(t::permission::caption());
    // The function rights the windows check, added as unsaved rows for the user to save.
    QAction *standard = new QAction(t::permission::addStandard(), form);
    standard->setObjectName(QStringLiteral("actAddStandard"));
    form->toolBar()->insertAction(form->action(DictionaryForm::Command::Refresh), standard);
    QObject::connect(standard, &QAction::triggered, form, [form, model] {
        // From Browse the command first goes through add(), so the same checks as the add button
        // apply; while edits are already open, the standard rights join them.
        if (form->mode() == DictionaryForm::Mode::Browse) {
            form->add();
            if (form->mode() == DictionaryForm::Mode::Browse)
                return; // refused
            // add() opened one empty row for typing: the standard rights come instead of it.
            form->grid()->discardEditing();
            // Only the last row is removed, and only when it is an inserted one, which is the row
            // add() just opened.
            if (model->rowCount() > 0 && model->rowState(model->rowCount() - 1) == TableModel::RowState::Inserted)
                model->removeRows(model->rowCount() - 1, 1);
        }
        if (model->addMissingStandardRights() == 0) {
            form->interaction().inform(t::permission::nothingMissing());
            // When nothing was missing and no other edits are pending, the add mode opened above
            // is cancelled.
            if (!model->isDirty())
                form->cancel();
        }
    });
    return form;
}

// ---- 员工权限维护 ----

StaffRightsForm::StaffRightsForm(const FormContext &context, QWidget *parent)
    : DictionaryForm(
        forms::staffRights(), baseFormContext(context), new StaffRightModel(context.database()),
        [&context] {
            // The config is built in a lambda so it can be passed to the DictionaryForm base
            // constructor before the body runs.
            DictionaryConfig config;
            config.gridName = QStringLiteral("DBGridEh1");
            config.multiDelete = true;
            // The staff id comes from newRowDefaults and the right id from the right pick, so
            // neither is shown.
            config.hiddenColumns = { StaffRightModel::StaffId, StaffRightModel::RightId };
            LookupConfig instruments = lookups::instruments();
            // Whatever text reaches the instrument column is cut at its first bar by the model's
            // normalised, so only the code is stored.
            config.picks.push_back({ StaffRightModel::Instrument, instruments,
                { { QStringLiteral("YQDH00"), StaffRightModel::Instrument },
                    { QStringLiteral("YQJC00"), StaffRightModel::InstrumentName } } });
            // Picking a right copies its number, type, code and name, so all four columns match
            // the dictionary row.
            config.picks.push_back({ StaffRightModel::Code, admin::lookups::permissions(),
                { { QStringLiteral("QXID00"), StaffRightModel::RightId }, { QStringLiteral("QXLX00"), StaffRightModel::Type },
                    { QStringLiteral("QXGNDH"), StaffRightModel::Code }, { QStringLiteral("QXGNMC"), StaffRightModel::Name } } });
            config.keyFilter = [](const TableModel &, int, int column) {
                // The dollar sign lets "$$" be typed, and the bar lets a "code|short name" text
                // through to normalised.
                return column == StaffRightModel::Instrument ? QStringLiteral("[A-Za-z0-9$|]") : QString();
            };
            config.mayEdit = moduleRight(context, actions::staffRights());
            return config;
        }(),
        parent)
{
    setWindowTitle(t::staffRight::caption());
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(t::staffRight::staff(), this);
    m_staff = new LookupEdit(this);
    m_staff->setObjectName(QStringLiteral("edtYGBH00"));
    m_staff->setLookup(context.database(), lookups::staff());
    label->setBuddy(m_staff);
    m_staffLabel = new QLabel(t::staffRight::noStaffChosen(), this);
    row->addWidget(label);
    row->addWidget(m_staff);
    row->addWidget(m_staffLabel, 1);
    topArea()->addLayout(row);
    setTabOrder(m_staff, grid());
    // The window opens on the staff member to choose.
    QTimer::singleShot(0, m_staff, [this] { m_staff->setFocus(); });
    connect(m_staff, &LookupEdit::rowChosen, this, [this](const QVariantMap &values) {
        const qint64 id = values.value(QStringLiteral("YGBH00")).toLongLong();
        if (!chooseStaff(id))
            showStaff(); // refused: the edit shows the member still listed
    });

    QAction *all = new QAction(t::staffRight::grantAll(), this);
    all->setObjectName(QStringLiteral("actGrantAll"));
    toolBar()->insertAction(action(Command::Refresh), all);
    connect(all, &QAction::triggered, this, &StaffRightsForm::grantAll);
}

StaffRightModel *StaffRightsForm::rights() const
{
    return static_cast<StaffRightModel *>(model());
}

bool StaffRightsForm::chooseStaff(qint64 staffId)
{
    // Choosing the staff member already listed returns at once, so mayChangePage is not asked and
    // the list is not reloaded.
    if (staffId == rights()->staff())
        return true;
    if (!mayChangePage())
        return false;
    // setStaff only changes the filter; refresh() reads the new member's rows.
    rights()->setStaff(staffId);
    refresh();
    showStaff();
    return true;
}

void StaffRightsForm::showStaff()
{
    const qint64 id = rights()->staff();
    if (id == 0) {
        m_staffLabel->setText(t::staffRight::noStaffChosen());
        return;
    }
    const auto found = context().db->firstRow(QStringLiteral("SELECT XKH000, ZWXM00 FROM BM_YGBM00 WHERE YGBH00 = ?"), { id });
    // The edit's signals are blocked while its text is set, so this programmatic change is not
    // taken for user input.
    const QSignalBlocker block(m_staff);
    m_staff->setText(found ? found->text(QStringLiteral("ZWXM00")) : QString());
    // Shows "work number  name" when the staff row is found, and only the id number when it is
    // missing.
    m_staffLabel->setText(found ? QStringLiteral("%1  %2").arg(found->text(QStringLiteral("XKH000")), found->text(QStringLiteral("ZWXM00")))
                                : QString::number(id));
}

void StaffRightsForm::addRecord()
{
    if (rights()->staff() == 0) {
        interaction().warn(t::staffRight::chooseStaffFirst());
        // The form drops back to Browse only when no other edits are pending, then sends the user
        // to the staff edit.
        if (!model()->isDirty())
            setMode(Mode::Browse);
        m_staff->setFocus();
        return;
    }
    DictionaryForm::addRecord();
}

void StaffRightsForm::grantAll()
{
    if (rights()->staff() == 0) {
        interaction().warn(t::staffRight::chooseStaffFirst());
        return;
    }
    if (!checkEditingAllowed())
        return;
    const auto instrument = interaction().askText(t::staffRight::grantAllPrompt(), t::staffRight::caption());
    // A cancelled prompt or a blank answer grants nothing and leaves the mode as it was.
    if (!instrument || instrument->trimmed().isEmpty())
        return;
    // Browse turns into Add, so the granted rows are edits waiting to be saved or cancelled.
    if (mode() == Mode::Browse)
        setMode(Mode::Add);
    try {
        rights()->grantAll(*instrument);
    } catch (const DbError &e) {
        // The dictionary read can throw DbError; rows appended before the failure stay in the
        // cache.
        interaction().error(core::texts::tableModel::databaseRefused(e));
    }
    // For example, when every right was already held, nothing was added and the form returns to
    // Browse unless other edits are pending.
    if (!model()->isDirty())
        setMode(Mode::Browse);
}

// ---- 申请对照报告项目 ----

RequestReportMapForm::RequestReportMapForm(const FormContext &context, QWidget *parent)
    : DictionaryForm(
        forms::requestReportMapping(), baseFormContext(context), new RequestReportMapModel(context.database()),
        [&context] {
            DictionaryConfig config;
            config.gridName = QStringLiteral("DBGridEh1");
            config.multiDelete = true;
            config.searchColumn = RequestReportMapModel::RequestItem;
            config.searchCaption = t::mapping::requestItem();
            // The instrument comes from the chooser through newRowDefaults, so its column is
            // hidden.
            config.hiddenColumns = { RequestReportMapModel::Instrument };
            config.picks.push_back({ RequestReportMapModel::RequestItem, admin::lookups::treatmentItems(),
                { { QStringLiteral("ZLXMID"), RequestReportMapModel::RequestItemId },
                    { QStringLiteral("ZLXMJC"), RequestReportMapModel::RequestItem } } });
            DictionaryPick report { RequestReportMapModel::ReportItem, lookups::reportItems(),
                { { QStringLiteral("BGXMID"), RequestReportMapModel::ReportItemId },
                    { QStringLiteral("ZWMC00"), RequestReportMapModel::ReportItem } } };
            // Only the items of the row's instrument can be mapped on it.
            report.adjust = [](LookupConfig &lookup, const TableModel &model, int row) {
                // The filter is built for each row from its instrument column; for example, a row
                // of "A1" lists only the report items whose YQDH00 is "A1".
                lookup.filter.push_back({ QStringLiteral("YQDH00"), { model.text(row, RequestReportMapModel::Instrument) } });
            };
            config.picks.push_back(std::move(report));
            config.mayEdit = moduleRight(context, actions::requestReportMapping());
            return config;
        }(),
        parent)
{
    setWindowTitle(t::mapping::caption());
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(t::mapping::instrumentChoice(), this);
    m_instrument = new QComboBox(this);
    m_instrument->setObjectName(QStringLiteral("cbYQDH00"));
    label->setBuddy(m_instrument);
    for (const auto &choice : admin::instrumentChoices(context.database()))
        m_instrument->addItem(choice.display, choice.code);
    row->addWidget(label);
    row->addWidget(m_instrument);
    row->addStretch(1);
    topArea()->insertLayout(0, row);
    setTabOrder(m_instrument, grid());
    connect(m_instrument, &QComboBox::currentIndexChanged, this, [this](int index) {
        // m_lastInstrument holds the index whose rows are listed, so choosing it again does
        // nothing.
        if (index == m_lastInstrument)
            return;
        if (!mayChangePage()) {
            // The old index is put back with signals blocked, so the handler does not run again
            // for the revert.
            const QSignalBlocker block(m_instrument);
            m_instrument->setCurrentIndex(m_lastInstrument);
            return;
        }
        m_lastInstrument = index;
        mappings()->setInstrument(m_instrument->itemData(index).toString());
        refresh();
    });
    // The items were added before the connect, so selecting the first one ran no handler and the
    // first instrument is loaded here by hand. With no instruments the index is -1 and the
    // instrument stays empty, which makes addRecord refuse.
    m_lastInstrument = m_instrument->currentIndex();
    if (m_lastInstrument >= 0) {
        mappings()->setInstrument(m_instrument->currentData().toString());
        refresh();
    }
}

RequestReportMapModel *RequestReportMapForm::mappings() const
{
    return static_cast<RequestReportMapModel *>(model());
}

void RequestReportMapForm::addRecord()
{
    // With no instrument chosen there is no new row, and the form returns to Browse unless other
    // edits are pending.
    if (mappings()->instrument().isEmpty()) {
        interaction().warn(t::mapping::chooseInstrumentFirst());
        if (!model()->isDirty())
            setMode(Mode::Browse);
        return;
    }
    DictionaryForm::addRecord();
}

// ---- 用户小组维护 ----

UserGroupsForm::UserGroupsForm(const FormContext &context, QWidget *parent)
    : BaseForm(forms::userGroups(), baseFormContext(context), parent)
{
    setWindowTitle(t::team::caption());
    // Both halves are the group maintenance's: the same module right keeps them.
    const auto right = moduleRight(context, actions::professionalGroups());

    DictionaryConfig teams;
    teams.gridName = QStringLiteral("DBGridEh1");
    teams.keyFilter = [](const TableModel &, int, int column) { return column == TestTeamModel::Valid ? flagKeys() : QString(); };
    teams.rowColour = offRowsGrey(TestTeamModel::Valid);
    teams.mayEdit = right;
    // Both halves use the window's own form id; their object names differ.
    m_teams = new DictionaryForm(forms::userGroups(), baseFormContext(context), new TestTeamModel(context.database()), teams, this);
    m_teams->setObjectName(QStringLiteral("teams"));

    DictionaryConfig members;
    members.gridName = QStringLiteral("DBGridEh2");
    members.multiDelete = true;
    // Team and staff id are filled by newRowDefaults and the staff pick, so only the work number
    // and the name show.
    members.hiddenColumns = { TeamMemberModel::Team, TeamMemberModel::StaffId };
    members.picks.push_back({ TeamMemberModel::WorkNumber, lookups::staff(),
        { { QStringLiteral("YGBH00"), TeamMemberModel::StaffId }, { QStringLiteral("XKH000"), TeamMemberModel::WorkNumber },
            { QStringLiteral("ZWXM00"), TeamMemberModel::StaffName } } });
    members.mayEdit = right;
    m_members = new DictionaryForm(forms::userGroups(), baseFormContext(context), new TeamMemberModel(context.database()), members, this);
    m_members->setObjectName(QStringLiteral("members"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *split = new QSplitter(Qt::Horizontal, this);
    const auto titled = [this](DictionaryForm *form, const QString &title) {
        auto *box = new QWidget(this);
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(2, 2, 2, 2);
        auto *label = new QLabel(title, box);
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        v->addWidget(label);
        v->addWidget(form, 1);
        return box;
    };
    for (DictionaryForm *half : { m_teams, m_members }) {
        // Each half at least as wide as its tool bar, so no command hides behind an overflow arrow.
        half->setMinimumWidth(half->toolBar()->sizeHint().width() + 8);
        // "退出" leaves the window, not one half of it.
        QAction *exit = half->action(DictionaryForm::Command::Exit);
        // Disconnecting with a null slot removes every connection from the action's triggered to
        // the half, so the half's own exit handling no longer runs.
        QObject::disconnect(exit, &QAction::triggered, half, nullptr);
        connect(exit, &QAction::triggered, this, &QWidget::close);
    }
    split->addWidget(titled(m_teams, t::team::teamsTitle()));
    split->addWidget(titled(m_members, t::team::membersTitle()));
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    layout->addWidget(split);

    // The members follow the current team; a team being edited keeps its members on screen until saved.
    connect(m_teams->grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { followTeam(); });
    // A reset of the team model also re-runs followTeam, since the current row may then hold
    // another team.
    connect(m_teams->model(), &QAbstractItemModel::modelReset, this, [this] { followTeam(); });
    // Members saved or dropped: the list catches up with the team now current.
    connect(m_members, &DictionaryForm::modeChanged, this, [this](DictionaryForm::Mode mode) {
        if (mode == DictionaryForm::Mode::Browse)
            followTeam();
    });
    // The first call fills the member list for the team current when the window opens.
    followTeam();
}

TeamMemberModel *UserGroupsForm::memberModel() const
{
    return static_cast<TeamMemberModel *>(m_members->model());
}

void UserGroupsForm::setInteraction(Interaction *interaction)
{
    // Both halves share the given interaction, so their prompts and messages go through it.
    m_teams->setInteraction(interaction);
    m_members->setInteraction(interaction);
}

void UserGroupsForm::followTeam()
{
    const int row = m_teams->currentRow();
    // Only a stored team has members; a new or renamed one gets them once it is saved.
    QString team;
    // A row being inserted or edited yields an empty team; for example, while "T1" is being
    // renamed, the member half is set to no team until the teams are saved.
    if (row >= 0 && m_teams->model()->rowState(row) == TableModel::RowState::Clean)
        team = m_teams->model()->text(row, TestTeamModel::Code);
    // Nothing is done when the same team is both shown and set in the model.
    if (team == m_shownTeam && team == memberModel()->team())
        return;
    if (m_members->mode() != DictionaryForm::Mode::Browse)
        return; // the members being edited stay until they are saved or dropped
    m_shownTeam = team;
    memberModel()->setTeam(team);
    m_members->refresh();
}

bool UserGroupsForm::hasUnsavedEdits() const
{
    // Edits pending in either half are enough to make this true.
    return m_teams->mode() != DictionaryForm::Mode::Browse || m_members->mode() != DictionaryForm::Mode::Browse;
}

void UserGroupsForm::closeEvent(QCloseEvent *event)
{
    // Each half asks about its own unsaved edits; a "no" keeps the window open.
    for (DictionaryForm *half : { m_members, m_teams }) {
        // The members are asked first. A half that accepts close() is hidden, so show() puts it
        // back, and a window kept open by the other half is still whole.
        if (!half->close()) {
            half->show();
            event->ignore();
            return;
        }
        half->show();
    }
    // Both halves agreed, so the window closes through BaseForm.
    BaseForm::closeEvent(event);
}

} // namespace lis
