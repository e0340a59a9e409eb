#pragma once

#include <QString>

class QComboBox;

namespace lis {

class DictionaryForm;

// The instrument row above a result dictionary's grid: `label` and a list of the instruments in use,
// each shown as code|short name with its code as data. A refusal of the database is shown and
// leaves the list empty.
QComboBox *addInstrumentChoice(DictionaryForm &form, const QString &label);

} // namespace lis
