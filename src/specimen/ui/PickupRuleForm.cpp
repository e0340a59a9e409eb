/*
 * Builds a four-page dictionary form for item assignments, pickup times, pickup places and
 * prefixes, first adding any missing assignment rows. An entry panel under the time grid has one
 * row per rule type: a tick box, then the sentence's words with an editor in each slot. Picking a
 * time row fills the panel through showRule. addRules and changeRule collect the ticked rows
 * through ticked(), hand them to PickupRules and reload the time page. Each reset of the time or
 * place model rebuilds the item grid's choice lists through readChoices.
 */
#include "specimen/ui/PickupRuleForm.h"

#include "core/CoreTexts.h"
#include "core/Identifiers.h"
#include "core/Interaction.h"
#include "data/DbError.h"
#include "specimen/SpecimenTexts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lis {

using namespace specimen;
namespace cols = specimen::texts::pickupWindow;

namespace {

// The item page searches by item name, shows InUse as a check box and allows edits only when
// mayEdit agrees.
DictionaryConfig itemConfig(std::function<bool()> mayEdit)
{
    DictionaryConfig c;
    c.gridName = QStringLiteral("items");
    c.searchColumn = PickupAssignmentModel::ItemName;
    c.searchCaption = cols::itemSearch();
    c.checkColumns = { PickupAssignmentModel::InUse };
    c.mayEdit = std::move(mayEdit);
    return c;
}

// The other pages give only a grid name; the caller adds their edit rule and choices.
DictionaryConfig plainConfig(const char *gridName)
{
    DictionaryConfig c;
    c.gridName = QString::fromLatin1(gridName);
    return c;
}

} // namespace

PickupRuleForm::PickupRuleForm(BaseFormContext context, std::function<bool()> mayEdit, QWidget *parent)
    : DictionaryForm(forms::pickupRules(), context, new PickupAssignmentModel(*context.db), itemConfig(mayEdit), parent)
{
    setWindowTitle(specimen::texts::pickup::windowTitle());
    Database &db = *context.db;
    // Every requestable item has its row before the grid is read.
    try {
        PickupRules(db).addMissingAssignments();
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
    }
    DictionaryConfig times = plainConfig("times");
    times.mayEdit = mayEdit;
    std::vector<std::pair<QString, QString>> typeItems;
    // Each rule type character is both the stored value and the text shown in the Type column's
    // choice list.
    for (QChar t : pickupRuleTypes())
        typeItems.emplace_back(QString(t), QString(t));
    times.choices.push_back({ PickupTimeModel::Type, typeItems });
    addPage(new PickupTimeModel(db), times);
    DictionaryConfig places = plainConfig("places");
    places.mayEdit = mayEdit;
    addPage(new PickupPlaceModel(db), places);
    DictionaryConfig prefixes = plainConfig("prefixes");
    prefixes.mayEdit = mayEdit;
    addPage(new PickupPrefixModel(db), prefixes);

    // The rule entry panel under the rule list.
    auto *panelBox = new QWidget(this);
    auto *panelGrid = new QGridLayout(panelBox);
    const QString types = pickupRuleTypes();
    for (int i = 0; i < types.size(); ++i) {
        // Panel i belongs to the rule type at position i of pickupRuleTypes(); showRule and
        // ticked() use the same indexing.
        TypePanel &p = m_panels[size_t(i)];
        p.tick = new QCheckBox(types[i], panelBox);
        p.tick->setObjectName(QStringLiteral("tick") + types[i]);
        panelGrid->addWidget(p.tick, i, 0, Qt::AlignTop);
        // The sentence as it reads, its fields in place; a long sentence goes on at each "；".
        auto *lines = new QVBoxLayout;
        auto *line = new QHBoxLayout;
        lines->addLayout(line);
        // Splits the words at each full-width "；", keeping that mark at the end of its label and
        // starting a new line after it. For example, "A；B" puts "A；" and a stretch on the current
        // line, then "B" begins the next line, where the following editor also goes.
        const auto addWords = [&](const QString &words) {
            QString rest = words;
            for (qsizetype at = rest.indexOf(u'；'); at >= 0; at = rest.indexOf(u'；')) {
                line->addWidget(new QLabel(rest.left(at + 1), panelBox));
                line->addStretch(1);
                line = new QHBoxLayout;
                lines->addLayout(line);
                rest = rest.mid(at + 1);
            }
            if (!rest.isEmpty())
                line->addWidget(new QLabel(rest, panelBox));
        };
        // Word k comes before editor k, and one more word follows the last editor.
        // QStringList::value gives an empty string for a missing index, and addWords adds nothing
        // for an empty string.
        const QStringList words = pickupRuleWords(types[i]);
        const std::vector<RuleSlot> places = pickupRuleSlots(types[i]);
        for (size_t k = 0; k < places.size(); ++k) {
            const RuleSlot slot = places[k];
            addWords(words.value(qsizetype(k)));
            QWidget *editor = nullptr;
            if (slot == RuleSlot::Weekday) {
                auto *box = new QComboBox(panelBox);
                box->addItems(pickupRuleWeekdays());
                editor = box;
            } else {
                auto *edit = new QLineEdit(panelBox);
                if (slot == RuleSlot::Time)
                    edit->setInputMask(QStringLiteral("99:99;_"));
                if (slot == RuleSlot::Days)
                    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
                else if (slot == RuleSlot::Time)
                    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00:000")) + 12);
                editor = edit;
            }
            p.editors << editor;
            line->addWidget(editor);
        }
        addWords(words.value(qsizetype(places.size())));
        line->addStretch(1);
        panelGrid->addLayout(lines, i, 1);
    }
    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(cols::addRules(), panelBox);
    add->setObjectName(QStringLiteral("addRules"));
    auto *change = new QPushButton(cols::changeRule(), panelBox);
    change->setObjectName(QStringLiteral("changeRule"));
    buttons->addWidget(add);
    buttons->addWidget(change);
    buttons->addStretch(1);
    // The add and change buttons sit in the row below the last rule type.
    panelGrid->addLayout(buttons, int(types.size()), 1);
    connect(add, &QPushButton::clicked, this, &PickupRuleForm::addRules);
    connect(change, &QPushButton::clicked, this, &PickupRuleForm::changeRule);
    auto *scroll = new QScrollArea(this);
    scroll->setWidget(panelBox);
    scroll->setWidgetResizable(true);

    // The outer tabs hold items, a nested time-and-place tab and prefixes. The time tab splits its
    // height between the time grid and the scrolling entry panel.
    m_tabs = new QTabWidget(this);
    m_tabs->addTab(grid(ItemPage), cols::itemsTab());
    m_timePlaceTabs = new QTabWidget(m_tabs);
    auto *timeTab = new QWidget(m_timePlaceTabs);
    auto *timeLayout = new QVBoxLayout(timeTab);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->addWidget(grid(TimePage), 1);
    timeLayout->addWidget(scroll, 1);
    m_timePlaceTabs->addTab(timeTab, cols::timesTab());
    m_timePlaceTabs->addTab(grid(PlacePage), cols::placesTab());
    m_tabs->addTab(m_timePlaceTabs, cols::timesAndPlacesTab());
    m_tabs->addTab(grid(PrefixPage), cols::prefixesTab());
    setBody(m_tabs);
    guardPages(m_tabs, { ItemPage, TimePage, PrefixPage });
    guardPages(m_timePlaceTabs, { TimePage, PlacePage });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        // Outer tab 1 holds both the time and place pages. Switching to it while its inner tab
        // shows places makes PlacePage current, but only while browsing.
        if (tab == 1 && m_timePlaceTabs->currentIndex() == 1 && mode() == Mode::Browse)
            setCurrentPage(PlacePage);
    });
    // The item search belongs to the item page.
    connect(this, &DictionaryForm::currentPageChanged, this, [this](int page) {
        // The item search box, and every label whose buddy it is, are visible only on the item
        // page.
        QLineEdit *search = searchBox(ItemPage);
        search->setVisible(page == ItemPage);
        for (QLabel *l : findChildren<QLabel *>())
            if (l->buddy() == search)
                l->setVisible(page == ItemPage);
    });
    connect(this, &DictionaryForm::currentRowChanged, this, [this](int page, int row) {
        if (page == TimePage)
            showRule(row);
    });
    // Times and places chosen in the item grid come from their pages.
    for (int page : { TimePage, PlacePage })
        connect(model(page), &QAbstractItemModel::modelReset, this, [this] { readChoices(); });

    // Each page is selected on its own, so a refusal on one is reported and the rest still load.
    for (int page : { ItemPage, TimePage, PlacePage, PrefixPage }) {
        try {
            model(page)->select();
        } catch (const DbError &e) {
            interaction().error(core::texts::tableModel::databaseRefused(e));
        }
    }
    readChoices();
}

// For the time and place pages, each row gives a pair of its column 0 text as the stored value and
// its Text or Name column as the shown text. These become the choices of the item grid's Time and
// Place columns.
void PickupRuleForm::readChoices()
{
    // The item grid shows a time or place by its text and offers the stored ones.
    std::vector<DictionaryChoice> choices;
    for (const auto &[page, column, textColumn] :
        { std::tuple { int(TimePage), int(PickupAssignmentModel::Time), int(PickupTimeModel::Text) },
            std::tuple { int(PlacePage), int(PickupAssignmentModel::Place), int(PickupPlaceModel::Name) } }) {
        std::vector<std::pair<QString, QString>> items;
        const TableModel *m = model(page);
        for (int r = 0; r < m->rowCount(); ++r)
            items.emplace_back(m->text(r, 0), m->text(r, textColumn));
        choices.push_back({ column, items });
    }
    setChoices(ItemPage, std::move(choices));
}

// Produces one RuleEntry for each ticked type, with its values in editor order; a combo box
// contributes its current text.
std::vector<RuleEntry> PickupRuleForm::ticked() const
{
    std::vector<RuleEntry> out;
    const QString types = pickupRuleTypes();
    for (int i = 0; i < types.size(); ++i) {
        const TypePanel &p = m_panels[size_t(i)];
        if (!p.tick->isChecked())
            continue;
        RuleEntry e { types[i], {} };
        for (QWidget *w : p.editors) {
            if (auto *box = qobject_cast<QComboBox *>(w))
                e.values << box->currentText();
            else {
                // An empty time field of the mask reads as ":".
                const QString v = static_cast<QLineEdit *>(w)->text().trimmed();
                e.values << (v == u":" ? QString() : v);
            }
        }
        out.push_back(std::move(e));
    }
    return out;
}

void PickupRuleForm::addRules()
{
    // Both the edit permission and mayChangePage must pass before anything is written.
    if (!checkEditingAllowed() || !mayChangePage())
        return;
    try {
        // The time page is reloaded only when addRules returns a non-empty result.
        if (!PickupRules(*context().db).addRules(interaction(), ticked()).empty()) {
            model(TimePage)->select();
        }
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
    }
}

void PickupRuleForm::changeRule()
{
    if (!checkEditingAllowed() || !mayChangePage())
        return;
    // With no current time row nothing happens; otherwise the row's Number identifies the rule
    // that changeRule replaces.
    const int row = currentRow(TimePage);
    if (row < 0)
        return;
    try {
        if (PickupRules(*context().db)
                .changeRule(interaction(), model(TimePage)->value(row, PickupTimeModel::Number).toLongLong(), ticked()))
            model(TimePage)->select();
    } catch (const DbError &e) {
        interaction().error(core::texts::tableModel::databaseRefused(e));
    }
}

// A row of -1 clears and unticks every panel. Only the panel whose type equals the row's trimmed
// Type is filled, and only when parsePickupRule succeeds; otherwise it stays unticked and blank.
void PickupRuleForm::showRule(int row)
{
    const TableModel *m = model(TimePage);
    const QString type = row >= 0 ? m->text(row, PickupTimeModel::Type).trimmed() : QString();
    const QString types = pickupRuleTypes();
    for (int i = 0; i < types.size(); ++i) {
        TypePanel &p = m_panels[size_t(i)];
        const std::optional<QStringList> values
            = type == QString(types[i]) ? parsePickupRule(types[i], m->text(row, PickupTimeModel::Text)) : std::nullopt;
        p.tick->setChecked(values.has_value());
        for (int k = 0; k < p.editors.size(); ++k) {
            const QString v = values ? values->value(k) : QString();
            if (auto *box = qobject_cast<QComboBox *>(p.editors[k]))
                box->setCurrentIndex(std::max(0, int(box->findText(v))));
            else
                static_cast<QLineEdit *>(p.editors[k])->setText(v);
        }
    }
}

} // namespace lis
