/*
 * Adds a labelled instrument combo box to a dictionary form's top area and fills it from
 * activeInstruments, with each entry carrying its code as data.
 */
#include "results/ui/InstrumentChoice.h"

#include "core/CoreTexts.h"
#include "core/Interaction.h"
#include "data/DbError.h"
#include "results/QualitativeResults.h"
#include "ui/ui/DictionaryForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace lis {

QComboBox *addInstrumentChoice(DictionaryForm &form, const QString &label)
{
    auto *row = new QHBoxLayout;
    auto *caption = new QLabel(label, &form);
    auto *box = new QComboBox(&form);
    box->setObjectName(QStringLiteral("instrument"));
    caption->setBuddy(box);
    row->addWidget(caption);
    row->addWidget(box);
    row->addStretch(1);
    form.topArea()->addLayout(row);
    // The items are added before the caller can connect to the box, so the first selection made
    // here reaches none of the caller's slots.
    try {
        for (const auto &i : results::activeInstruments(*form.context().db))
            box->addItem(i.caption, i.code);
    } catch (const DbError &e) {
        form.interaction().error(core::texts::tableModel::databaseRefused(e));
    }
    return box;
}

} // namespace lis
