/*
 * Tests the Registry, which maps form names to factories and action names to handlers, and
 * decideOpen, which uses it and the names of the open windows to choose whether to create, raise,
 * call or refuse a form. Forms register with a mode. Actions run from an ActionCall built only
 * from core objects.
 */
#include "ScriptedInteraction.h"
#include "core/Identifiers.h"
#include "core/LabSettings.h"
#include "core/Parameters.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/ShellState.h"

#include <gtest/gtest.h>

using namespace lis;

namespace {

QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Builds no widget; a non-empty factory is enough for the registry to keep the form.
QWidget *none(const FormContext &, QWidget *)
{
    return nullptr;
}

} // namespace

TEST(Registry, FormLookupIsCaseInsensitiveAndUnknownNamesOpenNothing)
{
    Registry r;
    r.addForm(QStringLiteral("FrmJY_jyjgcl_NEW"), none);
    r.addForm(QStringLiteral("frmJY_TSJGCL"), none, Registry::Mode::Modal);
    r.addForm(QString(), none);
    r.addForm(QStringLiteral("FrmJY_jyjghb"), Registry::Factory {});
    // The empty name and the empty factory are both dropped, leaving two forms.
    EXPECT_EQ(r.formCount(), 2);
    ASSERT_NE(r.form(QStringLiteral("FRMJY_JYJGCL_NEW")), nullptr);
    EXPECT_EQ(r.form(QStringLiteral(" frmjy_jyjgcl_new "))->name, QStringLiteral("FrmJY_jyjgcl_NEW"));
    // Names come back as registered, not as looked up.
    EXPECT_EQ(r.formNames(), (QStringList { QStringLiteral("FrmJY_jyjgcl_NEW"), QStringLiteral("frmJY_TSJGCL") }));

    // The last argument is the menu caption. A registered form that is not open becomes a child
    // window.
    auto d = decideOpen(r, QStringLiteral("frmjy_JYJGCL_new"), {}, u("检验结果处理"));
    EXPECT_EQ(d.kind, OpenDecision::Kind::CreateChild);
    // The open-window list matches regardless of case, so the open window is raised.
    d = decideOpen(r, QStringLiteral("FrmJY_jyjgcl_NEW"), { QStringLiteral("frmSysParams"), QStringLiteral("FRMJY_JYJGCL_NEW") });
    EXPECT_EQ(d.kind, OpenDecision::Kind::BringToFront);
    // Modal forms are created each time.
    d = decideOpen(r, QStringLiteral("frmJY_TSJGCL"), { QStringLiteral("frmJY_TSJGCL") });
    EXPECT_EQ(d.kind, OpenDecision::Kind::CreateModal);

    d = decideOpen(r, QStringLiteral("FrmJY_jyjghb"), {}, u("样本合并转移"));
    EXPECT_EQ(d.kind, OpenDecision::Kind::Error);
    EXPECT_EQ(d.form, nullptr);
    // The message quotes the caption and shows the form name with a T prefix. Without a caption,
    // as in the next line, only the form is named.
    EXPECT_EQ(d.message, u("“样本合并转移”功能(窗体 TFrmJY_jyjghb)在本系统中不存在,无法打开!"));
    EXPECT_EQ(decideOpen(r, QStringLiteral("NoSuchForm"), {}).message, u("功能窗体“TNoSuchForm”在本系统中不存在,无法打开!"));
    // An empty name is refused even when an empty-named window is open.
    EXPECT_EQ(decideOpen(r, QString(), { QString() }).kind, OpenDecision::Kind::Error);

    // A call (the printing library's own windows) runs every time, whatever is open under its name.
    r.addForm(forms::resultQuery(), none, Registry::Mode::Call);
    d = decideOpen(r, QStringLiteral("QUERYJGFROMLIS"), { QStringLiteral("QueryJgFromLis") });
    EXPECT_EQ(d.kind, OpenDecision::Kind::Call);
    ASSERT_NE(d.form, nullptr);
    EXPECT_EQ(d.form->name, QStringLiteral("QueryJgFromLis"));
}

TEST(Registry, ActionHandlersByExactNameTheLastRegistrationWins)
{
    Registry r;
    QStringList ran;
    r.addAction(actions::lock(), [&](const ActionCall &call) { ran << QStringLiteral("first ") + call.name; });
    r.addAction(actions::lock(), [&](const ActionCall &call) { ran << QStringLiteral("second ") + call.name; });
    // An empty name and, on the next line, an empty handler are not registered.
    r.addAction(QString(), [&](const ActionCall &) { ran << QStringLiteral("empty"); });
    r.addAction(actions::tile(), Registry::Handler {});
    EXPECT_EQ(r.actionNames(), QStringList { actions::lock() });
    EXPECT_FALSE(r.hasAction(actions::tile()));
    // Component names compare exactly, unlike form names.
    EXPECT_EQ(r.action(actions::lock().toLower()), nullptr);

    const Registry::Handler *handler = r.action(actions::lock());
    ASSERT_NE(handler, nullptr);
    // Everything a handler is given comes from core: no shell is needed to run one.
    Session session;
    session.staffId = 7;
    Parameters params;
    LabSettings lab;
    ShellState shell;
    test::ScriptedInteraction ui;
    // The first member is null, and the context reports that it is not connected.
    const FormContext context { nullptr, session, params, lab, shell, ui };
    EXPECT_FALSE(context.isConnected());
    const ActionCall call { actions::lock(), u("暂时锁定系统"), forms::logout(), context, nullptr, {} };
    (*handler)(call);
    // Only the later registration ran, and it was given the call's name.
    EXPECT_EQ(ran, QStringList { QStringLiteral("second Action_XT_lock00") });
}
