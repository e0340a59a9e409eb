#pragma once

#include "specimen/PickupModels.h"
#include "specimen/PickupRules.h"
#include "ui/ui/DictionaryForm.h"

#include <QList>
#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

namespace lis {

// "项目时间维护": the time and place of each requestable item, the pickup-time rules with their
// entry panel (one tick box and the values of each rule type's sentence), the pickup places and
// the weekday prefixes of the pickup serial, each on its page of one dictionary form.
class PickupRuleForm : public DictionaryForm {
    Q_OBJECT
public:
    enum Page { ItemPage, TimePage, PlacePage, PrefixPage };

    PickupRuleForm(BaseFormContext context, std::function<bool()> mayEdit, QWidget *parent = nullptr);

    // The entry panel of one rule type: its tick box and one editor per value of its sentence.
    struct TypePanel {
        QCheckBox *tick = nullptr;
        QList<QWidget *> editors; // QLineEdit, or QComboBox for the weekday
    };
    const TypePanel &panel(int type) const { return m_panels[size_t(type)]; }
    QTabWidget *tabs() const { return m_tabs; }

public slots:
    // 添加 and 修改 of the entry panel.
    void addRules();
    void changeRule();

private:
    std::vector<specimen::RuleEntry> ticked() const;
    void showRule(int row);
    void readChoices();

    std::array<TypePanel, 6> m_panels;
    QTabWidget *m_tabs = nullptr;
    QTabWidget *m_timePlaceTabs = nullptr;
};

} // namespace lis
