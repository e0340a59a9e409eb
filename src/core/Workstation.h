#pragma once

#include <QString>
#include <limits>

namespace lis {

// The collection counter this workstation runs (Lis.INI section HJPZ), as the shell read it.
struct CounterSettings {
    QString callerType = QStringLiteral("0"); // HJQLX: "4" = a laboratory collection counter
    qint64 machine = -1; // DNJQDZ: this workstation's machine number (BM_CKBM00.JQBH00)
    QString closingTime = QStringLiteral("23:59:59"); // CKZTSJ: the counter closes for new tickets then
    QString keptTickets = QStringLiteral("N"); // XCKXSRS: tickets the counter keeps prepared or called
    int callInterval = 10; // THHJSJJG: written with every assignment

    bool runsCounter() const { return callerType.trimmed() == QLatin1String("4"); }
    // The number of tickets to keep: XCKXSRS when it is a number, else as many as the server allows
    // (the server's limit caps it either way).
    int targetCount() const
    {
        bool ok = false;
        const int n = keptTickets.trimmed().toInt(&ok);
        return ok && n >= 0 ? n : std::numeric_limits<int>::max();
    }
};

// The settings of this workstation's Lis.INI that windows use, handed over by the shell.
struct WorkstationSettings {
    bool takePhoto = false; // YQSZ/SFJYBRTX "Y": a photo of the patient is stored on collection
    CounterSettings counter;
};

} // namespace lis
