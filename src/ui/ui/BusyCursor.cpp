/*
 * Sets the wait cursor for the whole application on construction and lifts it again on
 * destruction.
 */
#include "ui/ui/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace lis {

BusyCursor::BusyCursor()
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    QGuiApplication::restoreOverrideCursor();
}

} // namespace lis
