/*
 * Lays out caption and value label pairs in a group box, four pairs to a grid row, and appends
 * each caption with its value label to values so that callers can later fill the labels by
 * caption.
 */
#include "specimen/ui/PatientHeaderBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace lis::specimen {

QGroupBox *newPatientHeaderBox(
    const QString &title, const QStringList &captions, std::vector<std::pair<QString, QLabel *>> &values, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    auto *g = new QGridLayout(box);
    int i = 0;
    for (const QString &c : captions) {
        auto *value = new QLabel(box);
        value->setMinimumWidth(90);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Each pair takes two grid columns. For example, the fifth caption (i = 4) goes to row 1,
        // with its caption in column 0 and its value in column 1.
        const int row = i / 4, col = (i % 4) * 2;
        g->addWidget(new QLabel(c + QStringLiteral("："), box), row, col, Qt::AlignRight);
        g->addWidget(value, row, col + 1);
        values.emplace_back(c, value);
        ++i;
    }
    // Column 7, the last value column, takes the spare width.
    g->setColumnStretch(7, 1);
    return box;
}

} // namespace lis::specimen
