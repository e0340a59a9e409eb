#pragma once

#include <QFont>
#include <QJsonObject>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class QJsonValue;

namespace lis {

// Layout of a patient report, read from a JSON file in reports/ (see reports/README.md for the
// format). The built-in layout is the same format compiled in, so both go through one parser.
struct ReportLayout {
    struct Field {
        QString label; // caption printed before the value ("姓名")
        QString field; // sample field name (BRXM00, ...)
    };
    struct Column {
        QString title;
        QString field; // result field name (ZWMC00, JYJG00, ...)
        double width = 0; // mm; 0 shares the rest of the line
        Qt::Alignment align = Qt::AlignLeft;
    };

    QString name; // file base name or "built-in"
    QPageLayout page;
    QString title; // may hold {FIELD} placeholders of sample fields
    QString footnote = QStringLiteral("本报告仅对所检测标本负责"); // printed at the foot, right
    QFont titleFont, headerFont, bodyFont, footerFont;
    int headerColumns = 4;
    std::vector<Field> header;
    std::vector<Column> columns;
    double rowHeight = 5; // mm per result line
    int footerColumns = 4;
    std::vector<Field> footer;

    static ReportLayout builtIn();
    // Parses a layout; on failure nullopt with the reason in *error.
    static std::optional<ReportLayout> parse(const QByteArray &json, const QString &name, QString *error);

    // The names a layout may use.
    static const QStringList &sampleFields();
    static const QStringList &resultFields();
};

// Pieces of the layout files that the report layouts and the list layouts (ListLayout.h) share:
// the JSON object of a file of the given format ("lis-report-layout/1"; `kind` names it in the
// error), the four fonts of "fonts" (Noto Sans CJK SC 9 pt where absent), the "page" object, and
// the "columns" array whose fields must be among `fields`. Each fails with the reason in *error.
std::optional<QJsonObject> readLayoutRoot(const QByteArray &json, const QString &format, const QString &kind, QString *error);
struct LayoutFonts {
    QFont *title, *header, *body, *footer;
};
bool readFonts(const QJsonObject &root, const LayoutFonts &fonts, QString *error);
bool readPageLayout(const QJsonObject &page, const QString &defaultSize, QPageLayout *layout, QString *error);
bool readColumns(const QJsonValue &columns, const QStringList &fields, std::vector<ReportLayout::Column> *out, QString *error);

struct LayoutChoice {
    ReportLayout layout;
    QString message; // non-empty when a named layout could not be used and the built-in one was
};

// The layout named by an instrument's BGMC00: "<reportsDir>/<name>.json" (an extension in the name,
// such as ".fr3", is replaced). No name or no file gives the built-in layout quietly; a file that
// cannot be read or parsed gives the built-in layout with a message naming the file and the fault.
LayoutChoice chooseReportLayout(const QString &reportsDir, const QString &layoutName);

// The file of a named layout in the layout folder: "<reportsDir>/<base name>.json", whatever
// extension the name carries (".fr3"). The name is a setting, not a path: a name that would reach
// outside the folder, or an empty one, gives an empty path.
QString layoutFilePath(const QString &reportsDir, const QString &layoutName);

// The folder beside the program where layouts live.
QString defaultReportsDir();

} // namespace lis
