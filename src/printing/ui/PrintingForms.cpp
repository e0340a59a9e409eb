#include "printing/ui/PrintingForms.h"

#include "core/Identifiers.h"
#include "core/Interaction.h"
#include "core/LabSettings.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "printing/ReportPrinting.h"
#include "printing/ui/PrintingLibrary.h"
#include "printing/ui/PrintingWindows.h"

namespace lis {

void registerPrinting(Registry &registry)
{
    registry.addForm(
        forms::resultQuery(),
        [](const FormContext &c, QWidget *parent) -> QWidget * {
            const Session &s = c.session;
            // Laboratory departments see every report; a ward sees its own.
            const QString department = c.lab.isLabDepartment ? QString() : QString::number(s.departmentId);
            if (!QueryJgFromLis(parent, c.database(), {}, QString::number(s.staffId), department))
                c.ui.inform(printing::texts::windows::nothingFound());
            return nullptr;
        },
        Registry::Mode::Call);
    // The label printing window of the ward, a child window of the main window.
    registry.addForm(forms::inpatientLabels(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        const Session &s = c.session;
        return new InpatientLabelWindow(c.database(), QString::number(s.departmentId), s.staffId, parent);
    });
}

} // namespace lis
