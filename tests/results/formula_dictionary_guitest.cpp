/*
 * Drives the formula dictionary window end to end on the demo instrument "LX". It edits the
 * formula of item 2005 through the editor dialog and deletes it afterwards. The editor is handed
 * to a test callback through form->runEditor, so the checks run against the live dialog. Inside
 * that callback, pickItem and press build formulas the way clicks would. stored() reads JSGS00
 * straight from the database to confirm what was and was not written.
 */
#include "ResultsWindowTest.h"

#include "core/Identifiers.h"
#include "results/Formula.h"
#include "results/ResultsTexts.h"
#include "results/ui/FormulaDictionaryForm.h"
#include "results/ui/FormulaEditorDialog.h"
#include "ui/UiTexts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace lis::test {
namespace {

using results::FormulaEditorDialog;
using results::FormulaItemModel;
namespace msgs = results::texts::formulaDictionary;
namespace tf = results::texts::formula;

class FormulaWindowTest : public ResultsWindowTest {
protected:
    FormulaDictionaryForm *open() { return openFromMenu<FormulaDictionaryForm>(actions::formulaDictionary()); }
    QString stored(qint64 item)
    {
        return db().scalarText(QStringLiteral("SELECT COALESCE(JSGS00, '<null>') FROM JY_GSJSZD WHERE BGXMID = ?"), { item },
            QStringLiteral("<none>"));
    }
    // Appends the item `id` from the editor's item list, as a click on it does.
    static void pickItem(FormulaEditorDialog &editor, qint64 id)
    {
        // Operands are matched by the item id kept under Qt::UserRole, not by their displayed
        // text.
        for (int r = 0; r < editor.operandList()->count(); ++r)
            if (editor.operandList()->item(r)->data(Qt::UserRole).toLongLong() == id) {
                editor.appendOperand(r);
                return;
            }
        ADD_FAILURE() << "item " << id << " not offered";
    }
    static void press(FormulaEditorDialog &editor, const QString &token)
    {
        // Operators and functions have their own buttons and are clicked. Any other token is
        // appended directly.
        if (QPushButton *b = editor.tokenButton(token))
            b->click();
        else
            editor.appendToken(token); // the digits and the decimal point are in their list
    }
};

TEST_F(FormulaWindowTest, TheFormulaIsBuiltTestedAndStoredAndABadOneIsRefused)
{
    login(1, "0001");
    auto *form = open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), forms::formulaDictionary());
    EXPECT_EQ(form->windowTitle(), msgs::windowTitle());
    form->chooseInstrument(QStringLiteral("LX"));
    FormulaItemModel *items = form->items();
    // LX is expected to list three calculated items, one of which is 2005 with its stored formula.
    ASSERT_EQ(items->rowCount(), 3);
    const int glb = items->findRow(FormulaItemModel::Item, QStringLiteral("2005"));
    ASSERT_GE(glb, 0);
    EXPECT_EQ(items->text(glb, FormulaItemModel::Formula), QStringLiteral("[2003]-[2004]"));
    EXPECT_EQ(items->text(glb, FormulaItemModel::OperandName1), QStringLiteral("总蛋白(2003)"));
    EXPECT_EQ(form->modeText(), ui::texts::dictionary::browseMode());

    // Focusing a cell of row 2005 makes it the current row, which the edit and delete actions act
    // on.
    form->focusCell(glb, FormulaItemModel::Caption);
    int runs = 0;
    // The form calls this hook with the dialog instead of showing it. runs counts how many times
    // the editor was opened.
    form->runEditor = [&](FormulaEditorDialog &editor) {
        ++runs;
        EXPECT_EQ(editor.windowTitle(), msgs::editorTitle());
        EXPECT_EQ(editor.formulaBox()->text(), QStringLiteral("[2003]-[2004]"));
        // The formula box cannot be typed into, so formulas here are built only through pickItem
        // and press.
        EXPECT_TRUE(editor.formulaBox()->isReadOnly());
        EXPECT_EQ(editor.tokenButton(QStringLiteral("^"))->toolTip(), msgs::powerHint());
        EXPECT_EQ(editor.tokenButton(QStringLiteral("Lg"))->toolTip(), msgs::logHint());

        // Bad formulas are refused with their messages; nothing is stored and the editor stays.
        struct Bad {
            QStringList tokens;
            QString message;
        };
        const std::vector<Bad> bad {
            { {}, msgs::editorEmpty() },
            { { "5" }, tf::tooShort() },
            { { "[2003]", "/" }, tf::missingNumberAfter(QStringLiteral("/")) },
            { { "(", "+", "[2003]", ")" }, tf::openBeforeOperator(QStringLiteral("("), QStringLiteral("+")) },
            { { "(", "[2003]" }, tf::bracketCount() },
            { { ")", "[2003]", "(" }, tf::closeBeforeOpen() },
        };
        // For each bad formula, OK shows the check message, the dialog stays rejected and the
        // stored formula does not change.
        for (const Bad &b : bad) {
            SCOPED_TRACE(b.message.toStdString());
            // Clear is pressed first so each case starts from an empty formula.
            editor.clearButton()->click();
            for (const QString &t : b.tokens) {
                if (t.startsWith(u'['))
                    pickItem(editor, t.mid(1, t.size() - 2).toLongLong());
                else
                    press(editor, t);
            }
            editor.okButton()->click();
            EXPECT_EQ(ui.lastText(), b.message);
            EXPECT_EQ(editor.result(), int(QDialog::Rejected));
            EXPECT_EQ(stored(2005), QStringLiteral("[2003]-[2004]"));
        }

        // A sixth item is refused and not appended.
        editor.clearButton()->click();
        // Five distinct items, each followed by "+", fill every operand slot.
        for (qint64 id : { 2001, 2002, 2003, 2004, 2007 }) {
            pickItem(editor, id);
            press(editor, QStringLiteral("+"));
        }
        const QString five = editor.formula();
        // The refusal message is shown and the formula text stays exactly as it was.
        pickItem(editor, 2008);
        EXPECT_EQ(ui.lastText(), tf::tooManyItems());
        EXPECT_EQ(editor.formula(), five);

        // The test panel computes with typed values.
        editor.clearButton()->click();
        press(editor, QStringLiteral("("));
        pickItem(editor, 2003);
        press(editor, QStringLiteral("-"));
        pickItem(editor, 2004);
        press(editor, QStringLiteral(")"));
        press(editor, QStringLiteral("*"));
        press(editor, QStringLiteral("1"));
        press(editor, QStringLiteral("."));
        press(editor, QStringLiteral("5"));
        EXPECT_EQ(editor.formulaBox()->text(), QStringLiteral("([2003]-[2004])*1.5"));
        editor.testButton()->click();
        // The test panel offers five value boxes, one per slot. With two items in the formula, the
        // third box is hidden.
        ASSERT_EQ(editor.valueBoxes().size(), 5);
        editor.valueBoxes()[0]->setText(QStringLiteral("72"));
        editor.valueBoxes()[1]->setText(QStringLiteral("45"));
        EXPECT_TRUE(editor.valueBoxes()[2]->isHidden());
        editor.computeButton()->click();
        // (72 - 45) × 1.5 = 27 × 1.5 = 40.5.
        EXPECT_EQ(editor.resultLabel()->text(), QStringLiteral("40.5"));
        editor.valueBoxes()[1]->setText(QStringLiteral("x"));
        editor.computeButton()->click();
        // A value that is not a number makes the computation fail with the generic formula error.
        EXPECT_EQ(editor.resultLabel()->text(), tf::formulaError());

        editor.okButton()->click();
        EXPECT_EQ(editor.result(), int(QDialog::Accepted));
    };
    form->editFormulaAction()->trigger();
    // The editor opened once and its accepted formula was saved to the database, with row 2005
    // still current.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(stored(2005), QStringLiteral("([2003]-[2004])*1.5"));
    const int row = form->currentRow();
    ASSERT_GE(row, 0);
    EXPECT_EQ(items->itemId(row), 2005);
    EXPECT_EQ(items->text(row, FormulaItemModel::Formula), QStringLiteral("([2003]-[2004])*1.5"));

    // Deleting clears the formula after asking; the item stays.
    ui.messages.clear();
    // The first delete is answered No, so nothing is removed.
    ui.answers = { false };
    form->deleteFormulaAction()->trigger();
    EXPECT_EQ(stored(2005), QStringLiteral("([2003]-[2004])*1.5"));
    form->deleteFormulaAction()->trigger();
    // Three messages: the question, the question again, and the confirmation, with the second
    // question answered differently from the first.
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].text, ui::texts::dictionary::deleteQuestion());
    EXPECT_EQ(ui.messages[0].caption, ui::texts::dictionary::deleteCaption());
    EXPECT_EQ(ui.messages[2].text, ui::texts::dictionary::deleted());
    // The formula column is now NULL rather than the row being removed, so the item remains
    // listed.
    EXPECT_EQ(stored(2005), QStringLiteral("<null>"));
    EXPECT_EQ(items->rowCount(), 3) << "the calculated item is still listed";
}

} // namespace
} // namespace lis::test
