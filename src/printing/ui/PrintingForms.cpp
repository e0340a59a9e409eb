#include "printing/ui/PrintingForms.h"

#include "app/AppContext.h"
#include "app/FormRegistry.h"
#include "app/Interaction.h"
#include "app/MainWindowActions.h"
#include "printing/ui/PrintingLibrary.h"

namespace lis {

void registerPrintingForms(FormRegistry &forms)
{
    forms.add(
        QStringLiteral("QueryJgFromLis"),
        [](const FormContext &c, QWidget *parent) -> QWidget * {
            const Session &s = c.app.session;
            // Laboratory departments see every report; a ward sees its own.
            const QString department = c.app.lab.isLabDepartment ? QString() : QString::number(s.departmentId);
            if (!QueryJgFromLis(parent, c.app.database(), {}, QString::number(s.staffId), department))
                c.ui.inform(main_text::noRecords());
            return nullptr;
        },
        FormRegistry::Mode::Call);
    forms.add(
        QStringLiteral("PrintTXM"),
        [](const FormContext &c, QWidget *parent) -> QWidget * {
            const Session &s = c.app.session;
            PrintTXM(parent, c.app.database(), QString::number(s.departmentId), QString::number(s.staffId));
            return nullptr;
        },
        FormRegistry::Mode::Call);
}

} // namespace lis
