/*
 * Registers each dictionaries window with the registry, pairing a form name with a factory that
 * builds the window from the form context and a parent widget. Some entries construct the form
 * classes directly in lambdas, and others pass free create functions. The report item window is
 * given a reduced context and the editing check for its own menu action.
 */
#include "dictionaries/ui/DictionariesForms.h"

#include "core/Identifiers.h"
#include "core/Registry.h"
#include "dictionaries/ui/AdminForms.h"
#include "dictionaries/ui/ReportItemForm.h"

namespace lis {

void registerDictionaries(Registry &registry)
{
    // The administration dictionaries.
    registry.addForm(forms::staffRights(), [](const FormContext &c, QWidget *parent) { return new StaffRightsForm(c, parent); });
    // Free factories with the (context, parent) signature are passed as they are, with no wrapping
    // lambda.
    registry.addForm(forms::permissionDictionary(), createPermissionForm);
    registry.addForm(
        forms::requestReportMapping(), [](const FormContext &c, QWidget *parent) { return new RequestReportMapForm(c, parent); });
    registry.addForm(forms::specimenSources(), createSpecimenSourceForm);
    registry.addForm(forms::professionalGroups(), createProfessionalGroupForm);
    registry.addForm(forms::userGroups(), [](const FormContext &c, QWidget *parent) { return new UserGroupsForm(c, parent); });
    // The report items and their reference values; changing them takes the module right of the
    // menu entry.
    registry.addForm(forms::reportItemDictionary(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        // The form receives baseFormContext(c) rather than c, plus the callable from moduleRight
        // that decides whether editing is allowed. The explicit QWidget * return type converts the
        // concrete pointer.
        return new dictionaries::ReportItemForm(baseFormContext(c), moduleRight(c, actions::reportItemDictionary()), parent);
    });
}

} // namespace lis
