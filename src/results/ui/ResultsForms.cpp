#include "results/ui/ResultsForms.h"

#include "core/Identifiers.h"
#include "core/Registry.h"
#include "core/ShellState.h"
#include "results/ui/InstrumentDictionary.h"

namespace lis {

void registerResults(Registry &registry)
{
    // The instrument dictionary; changing it needs the module right of its menu entry, asked at
    // every command from the session's rights.
    registry.addForm(forms::instrumentDictionary(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        const ShellState *shell = &c.shell;
        return new InstrumentForm(
            baseFormContext(c), [shell] { return shell->isEnabled(actions::instrumentDictionary()); }, parent);
    });
}

} // namespace lis
