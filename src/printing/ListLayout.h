#pragma once

#include "printing/PrintDocument.h"
#include "printing/ReportLayout.h"

#include <QFont>
#include <QMap>
#include <QPageLayout>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lis {

// Layout of a printed list (sign-in lists, work sheets, receipt sheets), read from a JSON file in
// reports/ (format "lis-list-layout/1", see reports/README.md). Unlike patient reports a list has
// no built-in layout: a list whose layout file is missing is not printed.
struct ListLayout {
    struct Group {
        QString field; // row field whose value starts a group (rows are printed group by group)
        QString caption; // group heading; {FIELD} placeholders of row fields and {GROUPCOUNT}
        bool newPage = false; // each group starts a new page
    };

    QString name; // file base name
    QPageLayout page;
    QFont titleFont, headerFont, bodyFont, footerFont;
    QString title; // {FIELD} placeholders of sheet fields
    QStringList headerLines; // the same placeholders
    std::optional<Group> group;
    std::vector<ReportLayout::Column> columns; // fields of the rows, and XH0000 (line number in its group)
    double rowHeight = 6; // mm per line
    QStringList footerLines; // printed under the table of the last page; sheet placeholders

    // Parses a layout whose columns and group may use `rowFields` (and XH0000); nullopt with the
    // reason in *error.
    static std::optional<ListLayout> parse(const QByteArray &json, const QString &name, const QStringList &rowFields, QString *error);
    // The sheet fields the title, header and footer lines may name.
    static const QStringList &sheetFields();
};

struct ListLayoutChoice {
    std::optional<ListLayout> layout;
    QString message; // why there is no layout: the file is missing, unreadable or faulty
};

// The list layout `layoutName` ("JY_JYKBBQS", "JY_JYKBBQS.fr3") from "<reportsDir>/<base>.json".
// A missing file gives "没有<file>摸版！"; a file that cannot be read or parsed names its fault.
ListLayoutChoice loadListLayout(const QString &reportsDir, const QString &layoutName, const QStringList &rowFields);

// What a list prints: the sheet-wide fields (ListLayout::sheetFields()) and one map per line.
struct ListSheet {
    QMap<QString, QString> fields;
    std::vector<QMap<QString, QString>> rows;
};

// A list laid out by a list layout: title and header lines on every page, the table with its
// column titles, group headings, the footer lines on the last page and "第 n/m 页" on each page.
class ListSheetDocument : public PrintDocument {
public:
    ListSheetDocument(ListSheet sheet, ListLayout layout);
    QString title() const override;
    QPageLayout pageLayout() const override { return m_layout.page; }
    int pageCount() const override { return int(m_pages.size()); }
    void paintPage(PageCanvas &canvas, int page) const override;

    // The lines of a page as printed: a group heading is a one-cell line; for tests.
    struct Line {
        int row = -1; // index into the sheet's rows; -1 for a group heading
        QString heading;
        int number = 0; // XH0000
    };
    const std::vector<Line> &pageLines(int page) const { return m_pages.at(page); }
    const ListSheet &sheet() const { return m_sheet; }

private:
    QString expandSheet(const QString &text) const;
    QString cell(const Line &line, const QString &field) const;
    ListSheet m_sheet;
    ListLayout m_layout;
    std::vector<std::vector<Line>> m_pages;
};

} // namespace lis
