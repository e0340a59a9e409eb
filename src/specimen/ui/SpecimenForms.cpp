#include "specimen/ui/SpecimenForms.h"

#include "core/Identifiers.h"
#include "core/Registry.h"
#include "core/ShellState.h"
#include "specimen/CollectionQueue.h"
#include "specimen/ui/BarcodeCategoryForm.h"
#include "specimen/ui/CollectionForm.h"
#include "specimen/ui/PickupRuleForm.h"
#include "specimen/ui/SignInForm.h"
#include "specimen/ui/SignInQueryForm.h"
#include "specimen/ui/OutpatientLabelForm.h"
#include "specimen/ui/SignInListForm.h"
#include "specimen/ui/RequestEntryForm.h"

namespace lis {

void registerSpecimen(Registry &registry)
{
    // "项目时间维护": changing the pickup rules needs the module right of its menu entry, asked at
    // every command from the session's rights.
    registry.addForm(forms::pickupRules(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        const ShellState *shell = &c.shell;
        return new PickupRuleForm(
            baseFormContext(c), [shell] { return shell->isEnabled(actions::pickupRules()); }, parent);
    });
    // "检验标本采集", for outpatient counters and wards alike.
    registry.addForm(forms::specimenCollection(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        return new specimen::CollectionForm(
            baseFormContext(c), c.params, c.shell.healthCheckDepartment, parent, c.shell.workstation, c.shell.photoPermission);
    });
    // A collection counter left open (the window closes it itself) is closed when the program ends.
    registry.addExitHandler([](const FormContext &c) {
        const CounterSettings &counter = c.shell.workstation.counter;
        if (!counter.runsCounter() || !c.isConnected())
            return;
        specimen::CollectionQueue(c.database(), counter.machine, counter.callInterval).closeAtExit(c.ui);
    });
    // "门诊条码打印": outpatient labels printed, typed and signed in at the counter.
    registry.addForm(forms::outpatientLabels(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        return new specimen::OutpatientLabelForm(baseFormContext(c), c.params, parent);
    });
    // "检验标本签收" and "护工标本签收": one window, the orderly's without the laboratory's parts.
    registry.addForm(forms::specimenSignIn(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        return new specimen::SignInForm(specimen::SignInForm::Kind::Laboratory, baseFormContext(c), c.params, parent);
    });
    registry.addForm(forms::orderlySignIn(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        return new specimen::SignInForm(specimen::SignInForm::Kind::Orderly, baseFormContext(c), c.params, parent);
    });
    // "标本签收查询": returning a signed-in specimen needs the sign-in's module right.
    registry.addForm(forms::signInQuery(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        const ShellState *shell = &c.shell;
        return new specimen::SignInQueryForm(
            baseFormContext(c), c.params, [shell] { return shell->isEnabled(actions::specimenSignIn()); }, parent);
    });
    // "签收单打印": the sheets of sign-in, printed for a range and a ward.
    registry.addForm(forms::signInListPrinting(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        return new specimen::SignInListForm(baseFormContext(c), parent);
    });
    // "检验单申请", the order maintenance window and the health-check registration form: one entry
    // window under three captions (the registration opens on the 体检人员 dialog).
    const auto entry = [&registry](const QString &name, specimen::RequestEntryForm::Mode mode) {
        registry.addForm(name, [name, mode](const FormContext &c, QWidget *parent) -> QWidget * {
            return new specimen::RequestEntryForm(name, mode, baseFormContext(c), c.params, parent);
        });
    };
    entry(forms::requestEntry(), specimen::RequestEntryForm::Mode::RequestEntry);
    entry(forms::orderMaintenance(), specimen::RequestEntryForm::Mode::OrderMaintenance);
    entry(forms::healthCheckRegistration(), specimen::RequestEntryForm::Mode::HealthCheck);
    // "条形码类别定义": changing categories and their items needs the module right of its menu entry.
    registry.addForm(forms::barcodeCategories(), [](const FormContext &c, QWidget *parent) -> QWidget * {
        const ShellState *shell = &c.shell;
        return new BarcodeCategoryForm(
            baseFormContext(c), [shell] { return shell->isEnabled(actions::barcodeCategories()); }, parent);
    });
}

} // namespace lis
