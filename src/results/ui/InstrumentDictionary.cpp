/*
 * Sets up the instrument dictionary: a grid form over InstrumentModel with lookup pickers,
 * per-column key filters and grey rows, and a dialog that adds one instrument outside the grid.
 * The dialog gathers its widgets into an InstrumentDraft and lets checkInstrumentDraft name the
 * first problem and the field to focus. Only after that check passes does it store the draft with
 * addInstrument, keeping the stored code. InstrumentForm::addRecord first makes sure no grid edits
 * are pending, then runs the dialog, and afterwards reloads the grid and moves the cursor to the
 * new code.
 */
#include "results/ui/InstrumentDictionary.h"

#include "core/Identifiers.h"
#include "core/Interaction.h"
#include "data/DbError.h"
#include "results/ResultsTexts.h"
#include "ui/LookupCatalog.h"
#include "ui/UiTexts.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace lis {

namespace cols = results::texts::instrumentColumns;
namespace msgs = results::texts::instruments;
using results::InstrumentModel;

namespace {

// A combo box of codes with their captions; the stored code is the item's data. No entry is chosen
// at first unless `preset` names one.
QComboBox *codeCombo(QWidget *parent, const std::vector<results::InstrumentCode> &codes, const QString &preset = {})
{
    auto *box = new QComboBox(parent);
    for (const auto &c : codes)
        box->addItem(c.caption, c.code);
    // findData of an empty or unknown preset gives -1, so the box starts with no entry chosen.
    box->setCurrentIndex(box->findData(preset));
    return box;
}

// Each value serves as both caption and stored code.
QComboBox *listCombo(QWidget *parent, const QStringList &values, const QString &preset = {})
{
    std::vector<results::InstrumentCode> codes;
    for (const QString &v : values)
        codes.push_back({ v, v });
    return codeCombo(parent, codes, preset);
}

QString chosen(const QComboBox *box)
{
    // Returns an empty string when no entry is chosen, so an untouched box stores nothing.
    return box->currentIndex() < 0 ? QString() : box->currentData().toString();
}

LookupConfig specialtyGroupLookup()
{
    LookupConfig c;
    c.table = QStringLiteral("BM_JYZYZB");
    // Code and name are shown at widths 60 and 120, and the pinyin and wubi columns serve the
    // search.
    c.fields = { { QStringLiteral("ZYZBID"), cols::specialtyGroup(), 60 }, { QStringLiteral("ZYZBMC"), cols::specialtyGroup(), 120 } };
    c.codeColumn = QStringLiteral("ZYZBID");
    c.nameColumn = QStringLiteral("ZYZBMC");
    c.pinyinColumn = QStringLiteral("PYSM00");
    c.wubiColumn = QStringLiteral("WBSM00");
    c.filter = { { QStringLiteral("SYBZ00"), { QStringLiteral("Y") } } };
    return c;
}

LookupConfig testGroupLookup()
{
    LookupConfig c;
    c.table = QStringLiteral("JY_JYXZSZ");
    c.fields = { { QStringLiteral("XZBH00"), cols::testGroup(), 60 }, { QStringLiteral("XZMC00"), cols::testGroup(), 120 } };
    c.codeColumn = QStringLiteral("XZBH00");
    c.nameColumn = QStringLiteral("XZMC00");
    // This lookup searches by code only and gives no pinyin or wubi columns.
    c.searchColumn = LookupColumn::Code;
    return c;
}

DictionaryConfig instrumentConfig(std::function<bool()> mayEdit)
{
    DictionaryConfig config;
    config.searchColumn = InstrumentModel::Name;
    config.searchCaption = msgs::searchLabel();
    // Each pick names the grid column that opens a lookup and maps lookup columns onto model
    // columns. Choosing a specimen, for example, writes BBID00 into Specimen and BBMC00 into
    // SpecimenName.
    config.picks.push_back({ InstrumentModel::Specimen, lookups::specimens(),
        { { QStringLiteral("BBID00"), InstrumentModel::Specimen }, { QStringLiteral("BBMC00"), InstrumentModel::SpecimenName } } });
    config.picks.push_back({ InstrumentModel::SpecialtyGroup, specialtyGroupLookup(),
        { { QStringLiteral("ZYZBID"), InstrumentModel::SpecialtyGroup },
            { QStringLiteral("ZYZBMC"), InstrumentModel::SpecialtyGroupName } } });
    config.picks.push_back({ InstrumentModel::TestGroup, testGroupLookup(),
        { { QStringLiteral("XZBH00"), InstrumentModel::TestGroup }, { QStringLiteral("XZMC00"), InstrumentModel::TestGroupName } } });
    // Gives, as a regular expression, the characters a key press may enter in each column: letters
    // and digits for the code columns, Y or N for the flags, and digits for the port and parity.
    // Every other column gets an empty pattern.
    config.keyFilter = [](const TableModel &, int, int column) {
        switch (column) {
        case InstrumentModel::Code:
        case InstrumentModel::ClassLetter:
            return QStringLiteral("[A-Za-z0-9]");
        case InstrumentModel::Duplex:
        case InstrumentModel::InUse:
        case InstrumentModel::OneBarcodeOneSample:
            return QStringLiteral("[YNyn]");
        case InstrumentModel::ComPort:
        case InstrumentModel::Parity:
            return QStringLiteral("[0-9]");
        default:
            return QString();
        }
    };
    // Instruments out of use are drawn grey, as the workbench no longer lists them.
    config.rowColour = [](const TableModel &m, int row) {
        // An invalid QColor leaves an in-use row in its default colour.
        return m.text(row, InstrumentModel::InUse) == QLatin1String("N") ? QColor(0xD8, 0xD8, 0xD8) : QColor();
    };
    config.hiddenColumns = { InstrumentModel::Pinyin, InstrumentModel::Wubi };
    config.mayEdit = std::move(mayEdit);
    config.editRefusal = msgs::noEditRight();
    return config;
}

} // namespace

// ---- add dialog ----

InstrumentAddDialog::InstrumentAddDialog(Database &db, Interaction &ui, QWidget *parent)
    : QDialog(parent)
    , m_db(db)
    , m_ui(ui)
{
    setObjectName(QStringLiteral("frmJY_yqdyadd"));
    setWindowTitle(msgs::addDialogTitle());
    setModal(true);

    // Each line edit is named after its column; a maxLength of 0 leaves QLineEdit's own limit in
    // place.
    const auto line = [this](const char *name, int maxLength = 0) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        return e;
    };
    m_code = line("YQDH00", 10);
    m_name = line("YQMC00", 60);
    m_shortName = line("YQJC00", 20);
    m_host = line("JSJMC0", 60);
    m_state = line("YXZT00", 10);
    m_classLetter = line("YQFLZM", 2);
    m_manufacturer = line("YQZZDJ", 60);
    m_reagentMaker = line("SJ0000", 60);
    m_description = line("YQSM00", 200);
    m_linkDate = line("LJRQ00", 8);
    // The pattern accepts zero to eight digits, so partial input stays valid while typing;
    // serverToday fills the box further down.
    m_linkDate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,8}")), m_linkDate));
    m_colour = line("BGYSZ0", 20);
    // The box is read-only; its text changes only through the picker button, as a #rrggbb name.
    m_colour->setReadOnly(true);

    m_group = codeCombo(this, results::specialtyGroups(db));
    m_group->setObjectName(QStringLiteral("ZYZBID"));
    // Only the two flag boxes start with a choice (N and Y); every other combo box starts empty.
    m_duplex = listCombo(this, { QStringLiteral("Y"), QStringLiteral("N") }, QStringLiteral("N"));
    m_duplex->setObjectName(QStringLiteral("SGBZ00"));
    m_comPort = codeCombo(this, results::comPorts());
    m_comPort->setObjectName(QStringLiteral("COMID0"));
    m_baudRate = listCombo(this, results::baudRates());
    m_baudRate->setObjectName(QStringLiteral("BTL000"));
    m_dataBits = listCombo(this, results::dataBits());
    m_dataBits->setObjectName(QStringLiteral("SJW000"));
    m_parity = codeCombo(this, results::parities());
    m_parity->setObjectName(QStringLiteral("JYW000"));
    m_stopBits = listCombo(this, results::stopBits());
    m_stopBits->setObjectName(QStringLiteral("TZW000"));
    m_inUse = listCombo(this, { QStringLiteral("Y"), QStringLiteral("N") }, QStringLiteral("Y"));
    m_inUse->setObjectName(QStringLiteral("YXBZ00"));
    m_specimen = codeCombo(this, results::specimenTypes(db));
    m_specimen->setObjectName(QStringLiteral("BBID00"));
    m_linkDate->setText(results::serverToday(db));

    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(m_colour, 1);
    auto *pickColour = new QPushButton(msgs::chooseColour(), this);
    colourRow->addWidget(pickColour);
    connect(pickColour, &QPushButton::clicked, this, [this] {
        // The picker opens on the colour of the current text. A cancelled picker returns an
        // invalid colour, and the text stays as it was.
        const QColor colour = QColorDialog::getColor(QColor(m_colour->text()), this, cols::reportColour());
        if (colour.isValid())
            m_colour->setText(colour.name());
    });

    // Two columns of fields in reading order: identity on the left, the serial link on the right.
    auto *left = new QFormLayout;
    left->addRow(cols::code(), m_code);
    left->addRow(cols::name(), m_name);
    left->addRow(cols::shortName(), m_shortName);
    left->addRow(cols::specialtyGroup(), m_group);
    left->addRow(cols::classLetter(), m_classLetter);
    left->addRow(cols::specimen(), m_specimen);
    left->addRow(cols::manufacturer(), m_manufacturer);
    left->addRow(cols::reagentMaker(), m_reagentMaker);
    left->addRow(cols::inUse(), m_inUse);
    auto *right = new QFormLayout;
    right->addRow(cols::host(), m_host);
    right->addRow(cols::duplex(), m_duplex);
    right->addRow(cols::comPort(), m_comPort);
    right->addRow(cols::baudRate(), m_baudRate);
    right->addRow(cols::dataBits(), m_dataBits);
    right->addRow(cols::parity(), m_parity);
    right->addRow(cols::stopBits(), m_stopBits);
    right->addRow(cols::state(), m_state);
    right->addRow(cols::linkDate(), m_linkDate);
    right->addRow(cols::reportColour(), colourRow);
    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addLayout(right, 1);

    auto *description = new QFormLayout;
    description->addRow(cols::description(), m_description);

    auto *buttons = new QDialogButtonBox(this);
    auto *ok = buttons->addButton(msgs::confirm(), QDialogButtonBox::AcceptRole);
    auto *cancel = buttons->addButton(msgs::cancel(), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("confirm"));
    cancel->setObjectName(QStringLiteral("cancel"));
    // OK is neither default nor auto-default, so Enter in a line edit does not submit the form.
    ok->setAutoDefault(false);
    ok->setDefault(false);
    // The buttons are wired straight to confirm and reject. The box's own accepted signal is not
    // connected, so OK closes the dialog only when confirm accepts.
    connect(ok, &QPushButton::clicked, this, &InstrumentAddDialog::confirm);
    connect(cancel, &QPushButton::clicked, this, &InstrumentAddDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(description);
    layout->addWidget(buttons);
    m_code->setFocus();
}

results::InstrumentDraft InstrumentAddDialog::draft() const
{
    results::InstrumentDraft d;
    d.code = m_code->text();
    d.name = m_name->text();
    d.shortName = m_shortName->text();
    d.specialtyGroup = chosen(m_group);
    d.host = m_host->text();
    d.duplex = chosen(m_duplex);
    d.comPort = chosen(m_comPort);
    d.baudRate = chosen(m_baudRate);
    d.dataBits = chosen(m_dataBits);
    d.parity = chosen(m_parity);
    d.stopBits = chosen(m_stopBits);
    d.state = m_state->text();
    d.classLetter = m_classLetter->text();
    d.manufacturer = m_manufacturer->text();
    d.description = m_description->text();
    d.linkDate = m_linkDate->text();
    d.inUse = chosen(m_inUse);
    d.specimen = chosen(m_specimen);
    d.reagentMaker = m_reagentMaker->text();
    d.reportColour = m_colour->text();
    return d;
}

QWidget *InstrumentAddDialog::fieldWidget(results::InstrumentDraftProblem::Field field) const
{
    using Field = results::InstrumentDraftProblem::Field;
    // Maps a reported field to its editor; a field with no case here falls back to the code box.
    switch (field) {
    case Field::Code:
        return m_code;
    case Field::Name:
        return m_name;
    case Field::ShortName:
        return m_shortName;
    case Field::Host:
        return m_host;
    case Field::ComPort:
        return m_comPort;
    case Field::BaudRate:
        return m_baudRate;
    case Field::ClassLetter:
        return m_classLetter;
    case Field::InUse:
        return m_inUse;
    case Field::DataBits:
        return m_dataBits;
    case Field::Parity:
        return m_parity;
    case Field::StopBits:
        return m_stopBits;
    case Field::Duplex:
        return m_duplex;
    }
    return m_code;
}

void InstrumentAddDialog::confirm()
{
    const results::InstrumentDraft d = draft();
    try {
        // checkInstrumentDraft returns the first problem or nothing. It is given the database, so
        // it sits inside the try together with addInstrument.
        if (const auto problem = results::checkInstrumentDraft(m_db, d)) {
            m_ui.warn(problem->message);
            QWidget *field = fieldWidget(problem->field);
            field->setFocus();
            // In a line edit the text is selected so typing replaces it; a combo box is only
            // focused.
            if (auto *edit = qobject_cast<QLineEdit *>(field))
                edit->selectAll();
            return;
        }
        // The code is kept for storedCode(), which addRecord uses to find the new row.
        m_storedCode = results::addInstrument(m_db, d);
    } catch (const DbError &e) {
        // Another workstation may have taken the code in between: the dialog stays as typed.
        m_ui.error(core::texts::tableModel::databaseRefused(e));
        return;
    }
    accept();
}

void InstrumentAddDialog::reject()
{
    // Cancel and Escape both come through here; answering no keeps the dialog open with its input.
    if (m_ui.ask(msgs::leaveQuestion(), msgs::leaveCaption()))
        QDialog::reject();
}

// ---- dictionary form ----

InstrumentForm::InstrumentForm(BaseFormContext context, std::function<bool()> mayEdit, QWidget *parent)
    : DictionaryForm(forms::instrumentDictionary(), context, new InstrumentModel(*context.db), instrumentConfig(std::move(mayEdit)), parent)
{
    setWindowTitle(msgs::windowTitle());
}

results::InstrumentModel *InstrumentForm::instruments() const
{
    // The cast is valid because the constructor hands the base an InstrumentModel.
    return static_cast<InstrumentModel *>(model());
}

void InstrumentForm::addRecord()
{
    // The dialog stores the instrument at once; edits waiting in the grid would be lost by the
    // re-read that shows it, so they are saved (or dropped) first.
    if (model()->isDirty()) {
        interaction().warn(ui::texts::dictionary::saveFirst());
        // Edit mode lets the user save or cancel the pending edits before trying again.
        setMode(Mode::Edit);
        return;
    }
    setMode(Mode::Browse);
    InstrumentAddDialog dialog(*context().db, interaction(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString code = dialog.storedCode();
    // The row is focused only if the re-read succeeded, and findRow locates it by the code the
    // dialog stored.
    if (reload())
        focusCell(model()->findRow(InstrumentModel::Code, code), InstrumentModel::Code);
}

} // namespace lis
