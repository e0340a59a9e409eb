#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class QGroupBox;
class QLabel;
class QWidget;

namespace lis::specimen {

// The patient box of the specimen windows: "caption：value" pairs four to a row, the values
// selectable. `values` receives each caption with its value label, in order.
QGroupBox *newPatientHeaderBox(
    const QString &title, const QStringList &captions, std::vector<std::pair<QString, QLabel *>> &values, QWidget *parent);

} // namespace lis::specimen
