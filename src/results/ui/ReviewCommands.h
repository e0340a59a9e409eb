#pragma once

#include "results/Review.h"

#include <QObject>
#include <functional>
#include <memory>

class QAbstractItemView;
class QBoxLayout;
class QPushButton;
class QWidget;

namespace lis {

class Database;
class Interaction;
class PrintSink;
struct Session;

namespace results {

// The review, print and cancel commands of the workbench: the buttons 审核, 审核+打印, 结果批审, 打印,
// 批打 and 撤销, the list's popup entries and the End key. They ask the workbench what is current
// through its host functions and leave everything else to the review logic.
class ReviewCommands : public QObject {
    Q_OBJECT
public:
    struct Host {
        std::function<QString()> instrument, date, sample;
        std::function<ListState()> state;
        std::function<QStringList()> listedSamples;
        std::function<void()> commitEdits; // the grid's pending edit is saved first
        std::function<void()> refresh; // the list after a change
    };
    ReviewCommands(Database &db, const Session &session, Interaction &ui, ReviewSettings settings, Host host, QWidget *window);
    ~ReviewCommands() override;

    // Adds the buttons to the workbench's bottom bar.
    void addButtons(QBoxLayout *bar);
    // Adds the popup entries to the sample list.
    void addMenuTo(QAbstractItemView *list);
    // The buttons that apply to the list shown are enabled.
    void setListState(ListState state);

    // Tests answer the dialogs and take the output.
    void setPrompts(ReviewPrompts *prompts);
    void setPrintSink(PrintSink *sink);

    QPushButton *reviewButton() const { return m_review; }
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *printButton() const { return m_print; }

public slots:
    void review();
    void reviewAndPrint();
    void reviewRange();
    void print();
    void printRange();
    void cancel();

private:
    bool reviewable() const;
    Review &logic();
    PrintSink &sink();

    Database &m_db;
    const Session &m_session;
    Interaction &m_ui;
    ReviewSettings m_settings;
    Host m_host;
    QWidget *m_window;
    std::unique_ptr<ReviewPrompts> m_ownPrompts;
    ReviewPrompts *m_prompts = nullptr;
    std::unique_ptr<PrintSink> m_ownSink;
    PrintSink *m_sink = nullptr;
    std::unique_ptr<Review> m_logic;
    QPushButton *m_review = nullptr, *m_reviewPrint = nullptr, *m_rangeReview = nullptr, *m_print = nullptr, *m_rangePrint = nullptr,
                *m_cancel = nullptr;
};

} // namespace results
} // namespace lis
