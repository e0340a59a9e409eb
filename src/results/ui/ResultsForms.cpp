#include "results/ui/ResultsForms.h"

#include "core/Identifiers.h"
#include "core/LabSettings.h"
#include "core/Parameters.h"
#include "core/Registry.h"
#include "core/ShellState.h"
#include "results/ui/CriticalQueryForm.h"
#include "results/ui/FormulaDictionaryForm.h"
#include "results/ui/InstrumentDictionary.h"
#include "results/ui/QualitativeResultDictionary.h"
#include "results/ui/WorkbenchForm.h"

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
    // The qualitative result lists of the list items; changing them needs the module right of the
    // menu entry likewise.
    registry.addForm(forms::qualitativeResultDictionary(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        const ShellState *shell = &c.shell;
        return new QualitativeResultForm(
            baseFormContext(c), [shell] { return shell->isEnabled(actions::qualitativeResultDictionary()); }, parent);
    });
    // The formulas of the calculated items; changing them needs the module right of the menu entry.
    registry.addForm(forms::formulaDictionary(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        const ShellState *shell = &c.shell;
        return new FormulaDictionaryForm(
            baseFormContext(c), [shell] { return shell->isEnabled(actions::formulaDictionary()); }, parent);
    });
    // The result workbench, with the laboratory's switches and this workstation's tube maker prefix.
    registry.addForm(forms::resultWorkbench(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        results::WorkbenchSettings settings;
        settings.reviewFromMatching = c.lab.JY_DYDZCL;
        settings.warnUntested = c.lab.JY_JYJGCLSFTSWZXM.trimmed().toUpper() == u"Y";
        settings.collectionPrefix = c.shell.tubeMakerPrefix;
        settings.matching.chargeFilter = c.lab.JY_XSYSFXM;
        settings.matching.barcodelessOnly = c.lab.JY_TMFKSFKYSHFS;
        settings.matching.microbiology = c.lab.JY_USEXJJGCL;
        settings.comparisonGroups = c.lab.JY_JYJGBTYQXTXMDB;
        settings.urgentLocked = c.params.getCS(QStringLiteral("JY_JYSFYXXGJJBZ"), QStringLiteral("Y")).trimmed().toUpper() == u"N";
        settings.review = results::ReviewSettings::from(c.lab, c.params);
        return new results::WorkbenchForm(baseFormContext(c), settings, parent);
    });
    // The critical results and notifiable-disease samples of a period.
    registry.addForm(forms::criticalValueQuery(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        return new results::CriticalQueryForm(baseFormContext(c), parent);
    });
}

} // namespace lis
