/*
 * Connects the workbench's review, print and cancel buttons, the list's popup entries and the End
 * key to one Review object, which is built on first use. Each slot reads the current instrument,
 * date, sample and list state through the Host callbacks. Review commands save the grid's pending
 * edit first. Each slot then calls the matching Review method and asks the host to refresh the
 * list only when the outcome reports a change. Dialogs and print output default to owned on-screen
 * objects, and setPrompts and setPrintSink swap in others.
 */
#include "results/ui/ReviewCommands.h"

#include "results/ui/ReportPreviewSink.h"
#include "results/ResultsTexts.h"
#include "results/ui/ReviewDialogs.h"
#include "ui/ui/BusyCursor.h"

#include <QAbstractItemView>
#include <QAction>
#include <QBoxLayout>
#include <QPushButton>
#include <QShortcut>

namespace lis::results {

namespace tr = texts::review;

// m_ownPrompts and m_ownSink are declared before m_prompts and m_sink, so they already exist when
// the raw pointers are taken from them here. The QObject parent window deletes this object along
// with itself.
ReviewCommands::ReviewCommands(Database &db, const Session &session, Interaction &ui, ReviewSettings settings, Host host, QWidget *window)
    : QObject(window)
    , m_db(db)
    , m_session(session)
    , m_ui(ui)
    , m_settings(std::move(settings))
    , m_host(std::move(host))
    , m_window(window)
    , m_ownPrompts(std::make_unique<WidgetReviewPrompts>(db, window))
    , m_prompts(m_ownPrompts.get())
    , m_ownSink(std::make_unique<ReportPreviewSink>(window))
    , m_sink(m_ownSink.get())
{
    // End reviews the current sample from anywhere on the workbench (an open editor keeps End for itself).
    auto *end = new QShortcut(QKeySequence(Qt::Key_End), window);
    // WidgetWithChildrenShortcut makes End fire only while the focus is in this window or one of
    // its children.
    end->setContext(Qt::WidgetWithChildrenShortcut);
    connect(end, &QShortcut::activated, this, [this] {
        if (reviewable())
            review();
    });
}

ReviewCommands::~ReviewCommands() = default;

void ReviewCommands::setPrompts(ReviewPrompts *prompts)
{
    // A null argument falls back to the owned dialogs. The built Review is dropped because it was
    // built with the previous prompts, and logic() rebuilds it on the next command.
    m_prompts = prompts ? prompts : m_ownPrompts.get();
    m_logic.reset();
}

void ReviewCommands::setPrintSink(PrintSink *sink)
{
    // No reset is needed here, because the sink is handed to Review on each call through sink()
    // rather than at construction.
    m_sink = sink ? sink : m_ownSink.get();
}

Review &ReviewCommands::logic()
{
    // The Review is built on the first command, so prompts set before then need no rebuild.
    if (!m_logic)
        m_logic = std::make_unique<Review>(m_db, m_session, m_ui, *m_prompts, m_settings);
    return *m_logic;
}

PrintSink &ReviewCommands::sink()
{
    return *m_sink;
}

void ReviewCommands::addButtons(QBoxLayout *bar)
{
    // Each button reaches one slot. setAutoDefault(false) keeps a focused button from becoming the
    // default button.
    const auto button = [&](const QString &caption, const char *name, void (ReviewCommands::*slot)()) {
        auto *b = new QPushButton(caption);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    m_review = button(tr::reviewButton(), "btnReview", &ReviewCommands::review);
    m_reviewPrint = button(tr::reviewPrintButton(), "btnReviewPrint", &ReviewCommands::reviewAndPrint);
    m_rangeReview = button(tr::rangeReviewButton(), "btnRangeReview", &ReviewCommands::reviewRange);
    m_print = button(tr::printButton(), "btnPrint", &ReviewCommands::print);
    m_rangePrint = button(tr::rangePrintButton(), "btnRangePrint", &ReviewCommands::printRange);
    m_cancel = button(tr::cancelButton(), "btnCancel", &ReviewCommands::cancel);
}

void ReviewCommands::addMenuTo(QAbstractItemView *list)
{
    // ActionsContextMenu turns the actions added below into the popup. setListState does not touch
    // them, so the slots and the review logic must refuse what does not apply.
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
    const auto entry = [&](const QString &caption, void (ReviewCommands::*slot)()) {
        auto *a = new QAction(caption, list);
        connect(a, &QAction::triggered, this, slot);
        list->addAction(a);
    };
    entry(tr::reviewMenu(), &ReviewCommands::review);
    entry(tr::rangeReviewButton(), &ReviewCommands::reviewRange);
    entry(tr::printMenu(), &ReviewCommands::print);
    entry(tr::reviewPrintButton(), &ReviewCommands::reviewAndPrint);
    entry(tr::cancelReviewMenu(), &ReviewCommands::cancel);
}

bool ReviewCommands::reviewable() const
{
    const ListState s = m_host.state();
    // Review applies to the 待审核 list, and to the matching list only when review from matching is
    // on. For example, Matching with reviewFromMatching false gives false.
    return s == ListState::ToReview || (s == ListState::Matching && m_settings.reviewFromMatching);
}

void ReviewCommands::setListState(ListState state)
{
    // Before addButtons runs, no button exists yet. All six are created together, so testing one
    // of them is enough.
    if (!m_review)
        return;
    const bool review = state == ListState::ToReview || (state == ListState::Matching && m_settings.reviewFromMatching);
    m_review->setEnabled(review);
    m_reviewPrint->setEnabled(review);
    m_rangeReview->setEnabled(review);
    // Print and cancel are disabled only for the matching list without review from matching. Range
    // print is enabled only for reviewed or printed lists.
    m_print->setEnabled(state != ListState::Matching || m_settings.reviewFromMatching);
    m_rangePrint->setEnabled(state == ListState::Reviewed || state == ListState::Printed);
    m_cancel->setEnabled(state != ListState::Matching || m_settings.reviewFromMatching);
}

void ReviewCommands::review()
{
    const QString sample = m_host.sample();
    if (sample.isEmpty() || !reviewable())
        return;
    // The grid's pending edit is saved first, so the review reads the value the user last typed.
    m_host.commitEdits();
    const ReviewOutcome out = logic().reviewSample(m_host.instrument(), m_host.date(), sample, storedHeader(m_db, m_host.date(), sample));
    // A refused review leaves the list as it was; every other outcome refreshes it.
    if (out.kind != ReviewOutcome::Kind::Refused)
        m_host.refresh();
}

void ReviewCommands::reviewAndPrint()
{
    const QString sample = m_host.sample();
    if (sample.isEmpty() || !reviewable())
        return;
    m_host.commitEdits();
    logic().reviewAndPrint(m_host.instrument(), m_host.date(), sample, storedHeader(m_db, m_host.date(), sample), sink());
    // Unlike review(), this always refreshes, whatever the review and print did.
    m_host.refresh();
}

void ReviewCommands::reviewRange()
{
    if (!reviewable())
        return;
    m_host.commitEdits();
    // The whole listed column goes to the logic. The list is refreshed only when the user was
    // asked, that is, when the range was not cancelled.
    const RangeOutcome out = logic().reviewRange(m_host.instrument(), m_host.date(), m_host.listedSamples());
    if (out.asked)
        m_host.refresh();
}

void ReviewCommands::print()
{
    const QString sample = m_host.sample();
    if (sample.isEmpty())
        return;
    // There is no reviewable() test here: printSample gets the list state and decides itself, and
    // true means something changed.
    if (logic().printSample(m_host.instrument(), m_host.state(), m_host.date(), sample, sink()))
        m_host.refresh();
}

void ReviewCommands::printRange()
{
    if (logic().printRange(m_host.instrument(), m_host.state(), m_host.date(), sink()))
        m_host.refresh();
}

void ReviewCommands::cancel()
{
    const QString sample = m_host.sample();
    if (sample.isEmpty())
        return;
    // The list state is passed on for the logic to judge, and a refused cancel leaves the list
    // untouched.
    const CancelOutcome out = logic().cancel(m_host.instrument(), m_host.state(), m_host.date(), sample);
    if (out.kind != CancelOutcome::Kind::Refused)
        m_host.refresh();
}

} // namespace lis::results
