/*
 * Reads a list layout from JSON and lays a sheet out on pages with it. loadListLayout finds and
 * opens the file, and ListLayout::parse rejects any placeholder in the title, header, footer,
 * columns or group caption that the caller's fields do not supply. ListSheetDocument's constructor
 * groups the rows and splits them into pages once, and paintPage only draws what that split
 * stored. The constructor's heights must match the ones paintPage advances by, or rows would run
 * past the page foot: 10 mm for the title, 5.5 mm per header line, one row for the column titles
 * and 6 mm at the bottom.
 */
#include "printing/ListLayout.h"

#include "printing/PrintingTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace lis {

namespace {

// Column field that prints a line's running number within its group instead of a row value.
const QString kLineNumber = QStringLiteral("XH0000");

// "{NAME}" placeholders of a text that are not among `names`; empty when all are known.
QString unknownPlaceholder(const QString &text, const QStringList &names)
{
    // Only names of upper-case letters, digits and underscores count as placeholders, so "{name}"
    // passes unchecked; only the first unknown name is returned.
    static const QRegularExpression placeholder(QStringLiteral("\\{([A-Z0-9_]+)\\}"));
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!names.contains(name))
            return name;
    }
    return {};
}

// Placeholders whose name has no entry in `values` stay in the text as written.
QString expand(QString text, const QMap<QString, QString> &values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        text.replace(u'{' + it.key() + u'}', it.value());
    return text;
}

bool readLines(const QJsonObject &root, const QString &key, const QStringList &names, QStringList *out, QString *error)
{
    const QJsonValue v = root.value(key);
    // A missing key is not an error; the lines then stay empty.
    if (v.isUndefined())
        return true;
    if (!v.isArray()) {
        *error = QStringLiteral("%1 应为文字数组").arg(key);
        return false;
    }
    for (const QJsonValue &line : v.toArray()) {
        // A non-string element reads as empty text and prints as a blank line.
        const QString text = line.toString();
        const QString unknown = unknownPlaceholder(text, names);
        if (!unknown.isEmpty()) {
            *error = QStringLiteral("%1 中的字段无效: \"%2\"").arg(key, unknown);
            return false;
        }
        *out << text;
    }
    return true;
}

} // namespace

const QStringList &ListLayout::sheetFields()
{
    static const QStringList fields = {
        QStringLiteral("HOSPITAL"), // hospital name
        QStringLiteral("SHEET"), // the list's own name
        QStringLiteral("PERIOD"), // the date or date-and-time range
        QStringLiteral("WARD"), // the ward chosen, or all
        QStringLiteral("PATIENTS"), // the patients chosen (outpatients, inpatients, examination, all)
        QStringLiteral("GROUP"), // the professional group chosen
        QStringLiteral("COUNT"), // lines printed
        QStringLiteral("PRINTED"), // when it was printed
        QStringLiteral("USER"), // who printed it
    };
    return fields;
}

std::optional<ListLayout> ListLayout::parse(const QByteArray &json, const QString &name, const QStringList &rowFields, QString *error)
{
    QString dummy;
    // Lets callers pass a null error; the messages then go to a local that is thrown away.
    if (!error)
        error = &dummy;
    const auto root = readLayoutRoot(json, QStringLiteral("lis-list-layout/1"), QStringLiteral("清单格式文件"), error);
    if (!root)
        return std::nullopt;
    ListLayout l;
    l.name = name;
    // The page defaults to A4 when the file gives no size.
    if (!readPageLayout(root->value(QStringLiteral("page")).toObject(), QStringLiteral("A4"), &l.page, error)
        || !readFonts(*root, { &l.titleFont, &l.headerFont, &l.bodyFont, &l.footerFont }, error))
        return std::nullopt;

    // Without a title the list prints the sheet's own name.
    l.title = root->value(QStringLiteral("title")).toString(QStringLiteral("{SHEET}"));
    const QString unknown = unknownPlaceholder(l.title, sheetFields());
    if (!unknown.isEmpty()) {
        *error = QStringLiteral("title 中的字段无效: \"%1\"").arg(unknown);
        return std::nullopt;
    }
    if (!readLines(*root, QStringLiteral("header"), sheetFields(), &l.headerLines, error)
        || !readLines(*root, QStringLiteral("footer"), sheetFields(), &l.footerLines, error))
        return std::nullopt;

    // An empty field prints an empty column (room for a signature).
    const QStringList columnFields = QStringList(rowFields) << kLineNumber << QString();
    if (!readColumns(root->value(QStringLiteral("columns")), columnFields, &l.columns, error))
        return std::nullopt;

    const QJsonValue group = root->value(QStringLiteral("group"));
    if (!group.isUndefined()) {
        // A non-object value reads as an empty object, so the object check below still rejects it.
        const QJsonObject g = group.toObject();
        Group grouping { g.value(QStringLiteral("field")).toString(), g.value(QStringLiteral("caption")).toString(),
            g.value(QStringLiteral("newPage")).toBool(false) };
        if (!group.isObject() || !rowFields.contains(grouping.field)) {
            *error = QStringLiteral("group.field 无效: \"%1\"").arg(grouping.field);
            return std::nullopt;
        }
        // Without a caption the heading is the group field's value, e.g. "{WARD}" for field WARD.
        if (grouping.caption.isEmpty())
            grouping.caption = u'{' + grouping.field + u'}';
        // GROUPCOUNT is filled in per group while the pages are laid out.
        const QString badCaption = unknownPlaceholder(grouping.caption, QStringList(rowFields) << QStringLiteral("GROUPCOUNT"));
        if (!badCaption.isEmpty()) {
            *error = QStringLiteral("group.caption 中的字段无效: \"%1\"").arg(badCaption);
            return std::nullopt;
        }
        l.group = grouping;
    }

    l.rowHeight = root->value(QStringLiteral("rowHeight")).toDouble(6);
    if (l.rowHeight < 2 || l.rowHeight > 30) {
        *error = QStringLiteral("rowHeight 应在 2 到 30 毫米之间");
        return std::nullopt;
    }
    return l;
}

ListLayoutChoice loadListLayout(const QString &reportsDir, const QString &layoutName, const QStringList &rowFields)
{
    ListLayoutChoice choice;
    const QString path = layoutFilePath(reportsDir, layoutName);
    // The message names the file, or the trimmed layout name as given when no path could be
    // formed.
    const QString fileName = path.isEmpty() ? layoutName.trimmed() : QFileInfo(path).fileName();
    QFile file(path);
    if (path.isEmpty() || !file.exists()) {
        choice.message = printing::texts::list::missingLayout(fileName);
        return choice;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        choice.message = printing::texts::list::unreadableLayout(path, file.errorString());
        return choice;
    }
    QString error;
    // The layout takes the file's base name without its extension.
    choice.layout = ListLayout::parse(file.readAll(), QFileInfo(path).completeBaseName(), rowFields, &error);
    if (!choice.layout)
        choice.message = printing::texts::list::faultyLayout(path, error);
    return choice;
}

ListSheetDocument::ListSheetDocument(ListSheet sheet, ListLayout layout)
    : m_sheet(std::move(sheet))
    , m_layout(std::move(layout))
{
    // The rows group by the layout's group field, the groups in the order they first appear.
    std::vector<std::pair<QString, std::vector<int>>> groups;
    for (int r = 0; r < int(m_sheet.rows.size()); ++r) {
        // Without a group every row has the empty key, making one group in sheet order.
        const QString key = m_layout.group ? m_sheet.rows[r].value(m_layout.group->field) : QString();
        // A key seen again later joins its first group, so rows with the same key print together
        // even when the sheet interleaves them.
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto &g) { return g.first == key; });
        if (it == groups.end())
            groups.push_back({ key, { r } });
        else
            it->second.push_back(r);
    }

    const QRectF paint = m_layout.page.paintRect(QPageLayout::Millimeter);
    // E.g. a 277 mm paint height, two header lines and 6 mm rows give top = 10 + 11 + 6 = 27 and
    // perPage = int((277 - 27 - 6) / 6) = 40.
    const double top = 10 + m_layout.headerLines.size() * 5.5 + m_layout.rowHeight;
    const double bottom = 6;
    // At least one line per page, so a page too small for any row still makes progress.
    const int perPage = std::max(1, int((paint.height() - top - bottom) / m_layout.rowHeight));
    // Starting with an empty page keeps back() valid; a sheet with no rows prints one page with
    // title, header and an empty table.
    m_pages.emplace_back();
    for (const auto &[key, rows] : groups) {
        if (m_layout.group) {
            // Only a page that already holds lines is closed, so the first group leaves no blank
            // page.
            if (m_layout.group->newPage && !m_pages.back().empty())
                m_pages.emplace_back();
            // A heading never ends a page on its own.
            if (int(m_pages.back().size()) + 2 > perPage)
                m_pages.emplace_back();
            // Caption placeholders take the values of the group's first row.
            QMap<QString, QString> values = m_sheet.rows[rows.front()];
            values.insert(QStringLiteral("GROUPCOUNT"), QString::number(rows.size()));
            m_pages.back().push_back({ -1, expand(m_layout.group->caption, values), 0 });
        }
        // Numbering restarts with each group.
        int number = 0;
        for (int r : rows) {
            // Headings count toward perPage like rows.
            if (int(m_pages.back().size()) >= perPage)
                m_pages.emplace_back();
            m_pages.back().push_back({ r, {}, ++number });
        }
    }
    // The footer lines go under the table of the last page; when they do not fit, onto a page of their own.
    const double footer = m_layout.footerLines.size() * 5.5 + 1;
    // E.g. top 27 + 40 rows × 6 = 267, plus 12 mm of footer and 6 mm bottom = 285 > 277, so the
    // footer gets an extra page with an empty table.
    if (!m_layout.footerLines.isEmpty() && top + m_pages.back().size() * m_layout.rowHeight + footer + bottom > paint.height())
        m_pages.emplace_back();
}

QString ListSheetDocument::title() const
{
    return expandSheet(m_layout.title);
}

QString ListSheetDocument::expandSheet(const QString &text) const
{
    return expand(text, m_sheet.fields);
}

QString ListSheetDocument::cell(const Line &line, const QString &field) const
{
    if (field == kLineNumber)
        return QString::number(line.number);
    // A field missing from the row prints as empty text.
    return m_sheet.rows.at(line.row).value(field);
}

void ListSheetDocument::paintPage(PageCanvas &c, int page) const
{
    QPainter &p = c.painter;
    p.setPen(QPen(Qt::black, c.mm(0.25)));
    const QRectF paint = m_layout.page.paintRect(QPageLayout::Millimeter);
    const double left = paint.left(), width = paint.width();
    double y = paint.top();
    drawFittedText(c, c.rect(left, y, width, 9), title(), m_layout.titleFont, Qt::AlignHCenter | Qt::AlignVCenter);
    y += 10;
    for (const QString &line : m_layout.headerLines) {
        drawFittedText(c, c.rect(left, y, width, 5.5), expandSheet(line), m_layout.headerFont, Qt::AlignLeft | Qt::AlignVCenter);
        y += 5.5;
    }

    std::vector<double> widths;
    double fixed = 0;
    int flexible = 0;
    for (const auto &col : m_layout.columns) {
        // Columns of width 0 or less share what the fixed ones leave, each at least 5 mm. E.g. 190
        // mm with fixed 30 and 50 gives two flexible columns 55 mm each.
        fixed += col.width;
        flexible += col.width <= 0 ? 1 : 0;
    }
    for (const auto &col : m_layout.columns)
        widths.push_back(col.width > 0 ? col.width : std::max(5.0, (width - fixed) / std::max(1, flexible)));
    const double h = m_layout.rowHeight;
    // Draws a full-width rule at the current y, converted to device units.
    const auto rule = [&] { p.drawLine(QPointF(c.mm(left), c.mm(y)), QPointF(c.mm(left + width), c.mm(y))); };
    const auto cells = [&](const std::function<QString(int)> &text, const QFont &font) {
        double x = left;
        for (int i = 0; i < int(widths.size()); ++i) {
            // Each cell is inset 0.4 mm on both sides so neighbouring texts do not touch.
            drawFittedText(
                c, c.rect(x + 0.4, y, widths[i] - 0.8, h), text(i), font, m_layout.columns[i].align | Qt::AlignVCenter);
            x += widths[i];
        }
        y += h;
    };
    QFont bold = m_layout.bodyFont;
    bold.setBold(true);
    rule();
    cells([&](int i) { return m_layout.columns[i].title; }, bold);
    rule();
    // at() throws for a page number outside the stored pages.
    for (const Line &line : m_pages.at(page)) {
        if (line.row < 0) {
            // A heading spans the whole width in bold, ignoring the column widths.
            drawFittedText(c, c.rect(left, y, width, h), line.heading, bold, Qt::AlignLeft | Qt::AlignVCenter);
            y += h;
            continue;
        }
        cells([&](int i) { return cell(line, m_layout.columns[i].field); }, m_layout.bodyFont);
    }
    rule();
    y += 1;
    // Only the last page carries the foot lines; the constructor made sure they fit there.
    if (page == pageCount() - 1)
        for (const QString &line : m_layout.footerLines) {
            drawFittedText(c, c.rect(left, y, width, 5.5), expandSheet(line), m_layout.footerFont, Qt::AlignLeft | Qt::AlignVCenter);
            y += 5.5;
        }
    // The page number sits in the bottom 5 mm, inside the 6 mm the constructor kept free.
    drawFittedText(c, c.rect(left, paint.bottom() - 5, width, 5), printing::texts::list::pageOf(page + 1, pageCount()), m_layout.footerFont,
        Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace lis
