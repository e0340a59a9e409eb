/*
 * Turns layout JSON into a ReportLayout and picks the layout a report uses. parse() checks the
 * format tag through readLayoutRoot, then reads page, fonts, title, footnote, header and footer
 * grids, result columns and row height in that order, stopping at the first fault with its reason
 * in *error. The built-in layout is kBuiltIn run through the same parser, so it obeys the same
 * rules as a file. chooseReportLayout() maps a setting to a file through layoutFilePath() and
 * falls back to the built-in layout when that file is absent, unreadable or faulty.
 */
#include "printing/ReportLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QSizeF>

namespace lis {

namespace {

// Kept in step with reports/report-default.json, which ships the same layout as a file to copy.
constexpr const char *kBuiltIn = R"({
  "format": "lis-report-layout/1",
  "page": { "size": "A5", "orientation": "landscape", "margins": [10, 8, 10, 8] },
  "fonts": {
    "title": { "family": "Noto Sans CJK SC", "size": 15, "bold": true },
    "header": { "family": "Noto Sans CJK SC", "size": 8.5 },
    "body": { "family": "Noto Sans CJK SC", "size": 8.5 },
    "footer": { "family": "Noto Sans CJK SC", "size": 8.5 }
  },
  "title": "{HOSPITAL}检验报告单",
  "header": { "columns": 4, "fields": [
    { "label": "姓名", "field": "BRXM00" }, { "label": "性别", "field": "XBMC00" },
    { "label": "年龄", "field": "NL0000" }, { "label": "样本号", "field": "YBH000" },
    { "label": "类别", "field": "BRLX00" }, { "label": "门诊/住院号", "field": "ZYHGHH" },
    { "label": "床号", "field": "CH0000" }, { "label": "条形码", "field": "TXM000" },
    { "label": "科别", "field": "SQKSMC" }, { "label": "送检医生", "field": "SQYSXM" },
    { "label": "标本", "field": "BBMC00" }, { "label": "仪器", "field": "YQMC00" }
  ] },
  "columns": [
    { "title": "序号", "field": "XH0000", "width": 10 },
    { "title": "项目", "field": "ZWMC00", "width": 52 },
    { "title": "代号", "field": "YWMC00", "width": 20 },
    { "title": "结果", "field": "JYJG00", "width": 26, "align": "right" },
    { "title": "", "field": "JGZCBZ", "width": 8, "align": "center" },
    { "title": "单位", "field": "JGDW00", "width": 24 },
    { "title": "参考范围", "field": "CKFW00", "width": 0 }
  ],
  "rowHeight": 5,
  "footer": { "columns": 4, "fields": [
    { "label": "采集时间", "field": "CYRQSJ" }, { "label": "签收时间", "field": "QSRQSJ" },
    { "label": "报告时间", "field": "BGRQSJ" }, { "label": "打印时间", "field": "DYSJ00" },
    { "label": "检验者", "field": "BGRXM0" }, { "label": "审核者", "field": "JYRXM0" },
    { "label": "备注", "field": "DYBZ00" }
  ] }
})";

// Reads a "header" or "footer" block. An absent block succeeds and leaves *out and *columns as
// they were, so a layout without "footer" keeps the struct's empty footer. A present block must be
// an object with a "fields" array. A missing "columns" keeps the current count, but the result
// must lie in 1..8. Each field must be in sampleFields(); an entry without "field" reads as an
// empty name and fails.
bool readFields(const QJsonValue &value, const QString &key, int *columns, std::vector<ReportLayout::Field> *out, QString *error)
{
    if (value.isUndefined())
        return true;
    const QJsonObject o = value.toObject();
    if (!value.isObject() || !o.value(QStringLiteral("fields")).isArray()) {
        *error = QStringLiteral("%1 应为含 fields 数组的对象").arg(key);
        return false;
    }
    *columns = o.value(QStringLiteral("columns")).toInt(*columns);
    if (*columns < 1 || *columns > 8) {
        *error = QStringLiteral("%1.columns 应在 1 到 8 之间").arg(key);
        return false;
    }
    // The block replaces whatever *out held rather than adding to it.
    out->clear();
    for (const QJsonValue &f : o.value(QStringLiteral("fields")).toArray()) {
        const QString field = f.toObject().value(QStringLiteral("field")).toString();
        if (!ReportLayout::sampleFields().contains(field)) {
            *error = QStringLiteral("%1 中的字段无效: \"%2\"").arg(key, field);
            return false;
        }
        out->push_back({ f.toObject().value(QStringLiteral("label")).toString(), field });
    }
    return true;
}

} // namespace

// The font starts as Noto Sans CJK SC 9 pt, so an absent entry, or one without family or size,
// keeps those values. Bold comes from the entry and defaults to false.
static bool readFont(const QJsonObject &fonts, const QString &key, QFont *font, QString *error)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPointSizeF(9);
    const QJsonValue v = fonts.value(key);
    if (!v.isUndefined()) {
        if (!v.isObject()) {
            *error = QStringLiteral("fonts.%1 应为对象").arg(key);
            return false;
        }
        const QJsonObject o = v.toObject();
        if (o.contains(QStringLiteral("family")))
            f.setFamily(o.value(QStringLiteral("family")).toString());
        if (o.contains(QStringLiteral("size"))) {
            const double size = o.value(QStringLiteral("size")).toDouble();
            // A size that is not a JSON number reads as 0 and is refused, so "size": "9" fails.
            if (size < 4 || size > 72) {
                *error = QStringLiteral("fonts.%1.size 应在 4 到 72 之间").arg(key);
                return false;
            }
            f.setPointSizeF(size);
        }
        f.setBold(o.value(QStringLiteral("bold")).toBool(false));
    }
    *font = f;
    return true;
}

// Fails on a JSON syntax error (with the byte offset from QJsonParseError), on a top level that is
// not an object, and on a "format" that differs from `format`; a missing "format" counts as
// different. `kind` only names the file type in the message.
std::optional<QJsonObject> readLayoutRoot(const QByteArray &json, const QString &format, const QString &kind, QString *error)
{
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &pe);
    if (pe.error != QJsonParseError::NoError) {
        *error = QStringLiteral("格式错误(第 %1 字节): %2").arg(pe.offset).arg(pe.errorString());
        return std::nullopt;
    }
    if (!doc.isObject()) {
        *error = QStringLiteral("格式错误: 顶层应为对象");
        return std::nullopt;
    }
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != format) {
        *error = QStringLiteral("不是%1(format 应为 \"%2\")").arg(kind, format);
        return std::nullopt;
    }
    return root;
}

// An absent "fonts" reads as an empty object, so all four fonts take readFont's defaults. The &&
// chain stops at the first bad font, so *error names that one.
bool readFonts(const QJsonObject &root, const LayoutFonts &fonts, QString *error)
{
    const QJsonObject o = root.value(QStringLiteral("fonts")).toObject();
    return readFont(o, QStringLiteral("title"), fonts.title, error) && readFont(o, QStringLiteral("header"), fonts.header, error)
        && readFont(o, QStringLiteral("body"), fonts.body, error) && readFont(o, QStringLiteral("footer"), fonts.footer, error);
}

bool readPageLayout(const QJsonObject &page, const QString &defaultSize, QPageLayout *layout, QString *error)
{
    // A4, A5 and B5 match case-insensitively and win over width/height. Any other name needs both
    // "width" and "height" above 20 mm, which then give a custom size in millimetres.
    const QString sizeName = page.value(QStringLiteral("size")).toString(defaultSize);
    QPageSize size;
    if (sizeName.compare(QLatin1String("A4"), Qt::CaseInsensitive) == 0)
        size = QPageSize(QPageSize::A4);
    else if (sizeName.compare(QLatin1String("A5"), Qt::CaseInsensitive) == 0)
        size = QPageSize(QPageSize::A5);
    else if (sizeName.compare(QLatin1String("B5"), Qt::CaseInsensitive) == 0)
        size = QPageSize(QPageSize::B5);
    else if (page.value(QStringLiteral("width")).toDouble() > 20 && page.value(QStringLiteral("height")).toDouble() > 20)
        size = QPageSize(
            QSizeF(page.value(QStringLiteral("width")).toDouble(), page.value(QStringLiteral("height")).toDouble()), QPageSize::Millimeter);
    else {
        *error = QStringLiteral("page.size 无效: \"%1\"(A4、A5、B5,或给出 width/height 毫米)").arg(sizeName);
        return false;
    }
    const QString orientation = page.value(QStringLiteral("orientation")).toString(QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape")) {
        *error = QStringLiteral("page.orientation 应为 portrait 或 landscape");
        return false;
    }
    // Only an array of exactly four numbers replaces the 10 mm default, read as left, top, right,
    // bottom; the built-in [10, 8, 10, 8] gives 10 mm sides and 8 mm top and bottom. Other lengths
    // are ignored, not refused.
    QMarginsF margins(10, 10, 10, 10);
    const QJsonArray m = page.value(QStringLiteral("margins")).toArray();
    if (m.size() == 4)
        margins = QMarginsF(m[0].toDouble(), m[1].toDouble(), m[2].toDouble(), m[3].toDouble());
    *layout = QPageLayout(
        size, orientation == QLatin1String("landscape") ? QPageLayout::Landscape : QPageLayout::Portrait, margins, QPageLayout::Millimeter);
    return true;
}

// Appends one Column per entry; *out is not cleared first. A missing width reads as 0, so the
// column shares the leftover width when painted. An "align" other than "right" or "center" aligns
// left.
bool readColumns(const QJsonValue &columns, const QStringList &fields, std::vector<ReportLayout::Column> *out, QString *error)
{
    if (!columns.isArray() || columns.toArray().isEmpty()) {
        *error = QStringLiteral("columns 应为非空数组");
        return false;
    }
    for (const QJsonValue &c : columns.toArray()) {
        const QJsonObject o = c.toObject();
        ReportLayout::Column col;
        col.title = o.value(QStringLiteral("title")).toString();
        col.field = o.value(QStringLiteral("field")).toString();
        if (!fields.contains(col.field)) {
            *error = QStringLiteral("columns 中的字段无效: \"%1\"").arg(col.field);
            return false;
        }
        col.width = o.value(QStringLiteral("width")).toDouble(0);
        if (col.width < 0) {
            *error = QStringLiteral("columns 中的宽度无效: %1").arg(col.width);
            return false;
        }
        const QString align = o.value(QStringLiteral("align")).toString(QStringLiteral("left"));
        col.align = align == QLatin1String("right") ? Qt::AlignRight : align == QLatin1String("center") ? Qt::AlignHCenter : Qt::AlignLeft;
        out->push_back(col);
    }
    return true;
}

// Built once on first call and shared afterwards. readFields checks header and footer names
// against it; the title's {FIELD} placeholders are not checked.
const QStringList &ReportLayout::sampleFields()
{
    static const QStringList fields = {
        QStringLiteral("HOSPITAL"),
        QStringLiteral("BRXM00"),
        QStringLiteral("XBMC00"),
        QStringLiteral("NL0000"),
        QStringLiteral("BRLX00"),
        QStringLiteral("ZYHGHH"),
        QStringLiteral("CH0000"),
        QStringLiteral("SQKSMC"),
        QStringLiteral("SQYSXM"),
        QStringLiteral("BBMC00"),
        QStringLiteral("TXM000"),
        QStringLiteral("YBH000"),
        QStringLiteral("PYRQ00"),
        QStringLiteral("YQDH00"),
        QStringLiteral("YQMC00"),
        QStringLiteral("CYRQSJ"),
        QStringLiteral("QSRQSJ"),
        QStringLiteral("BGRQSJ"),
        QStringLiteral("DYSJ00"),
        QStringLiteral("BGRXM0"),
        QStringLiteral("JYRXM0"),
        QStringLiteral("DYBZ00"),
        QStringLiteral("ZLXMMC"),
        QStringLiteral("DYCS00"),
        QStringLiteral("THYY00"),
        QStringLiteral("THRXM0"),
        QStringLiteral("THRQSJ"),
    };
    return fields;
}

const QStringList &ReportLayout::resultFields()
{
    static const QStringList fields = {
        QStringLiteral("XH0000"),
        QStringLiteral("ZWMC00"),
        QStringLiteral("YWMC00"),
        QStringLiteral("JYJG00"),
        QStringLiteral("JGZCBZ"),
        QStringLiteral("JGDW00"),
        QStringLiteral("CKFW00"),
        QStringLiteral("JGBZ00"),
    };
    return fields;
}

std::optional<ReportLayout> ReportLayout::parse(const QByteArray &json, const QString &name, QString *error)
{
    // Lets callers pass a null error pointer, since every helper below writes *error
    // unconditionally.
    QString dummy;
    if (!error)
        error = &dummy;
    const auto root = readLayoutRoot(json, QStringLiteral("lis-report-layout/1"), QStringLiteral("报告格式文件"), error);
    if (!root)
        return std::nullopt;
    // Members the JSON leaves out keep the struct's defaults, such as the footnote and four grid
    // columns.
    ReportLayout l;
    l.name = name;

    // An absent "page" reads as an empty object, giving A5 portrait with 10 mm margins.
    if (!readPageLayout(root->value(QStringLiteral("page")).toObject(), QStringLiteral("A5"), &l.page, error)
        || !readFonts(*root, { &l.titleFont, &l.headerFont, &l.bodyFont, &l.footerFont }, error))
        return std::nullopt;

    l.title = root->value(QStringLiteral("title")).toString(QStringLiteral("{HOSPITAL}检验报告单"));
    l.footnote = root->value(QStringLiteral("footnote")).toString(l.footnote);
    if (!readFields(root->value(QStringLiteral("header")), QStringLiteral("header"), &l.headerColumns, &l.header, error)
        || !readFields(root->value(QStringLiteral("footer")), QStringLiteral("footer"), &l.footerColumns, &l.footer, error))
        return std::nullopt;

    if (!readColumns(root->value(QStringLiteral("columns")), resultFields(), &l.columns, error))
        return std::nullopt;
    // It also fixes how many result lines ReportDocument fits on a page.
    l.rowHeight = root->value(QStringLiteral("rowHeight")).toDouble(5);
    if (l.rowHeight < 2 || l.rowHeight > 30) {
        *error = QStringLiteral("rowHeight 应在 2 到 30 毫米之间");
        return std::nullopt;
    }
    return l;
}

// Debug builds stop with the parser's message if the compiled-in text fails to parse.
ReportLayout ReportLayout::builtIn()
{
    QString error;
    auto l = parse(QByteArray(kBuiltIn), QStringLiteral("built-in"), &error);
    Q_ASSERT_X(l, "ReportLayout::builtIn", qPrintable(error));
    return *l;
}

// A blank or refused name and a missing file return the built-in layout with an empty message. An
// unreadable or faulty file also keeps the built-in layout but sets a message naming the path and
// reason. A parsed layout is named after the file's base name.
LayoutChoice chooseReportLayout(const QString &reportsDir, const QString &layoutName)
{
    LayoutChoice choice { ReportLayout::builtIn(), {} };
    const QString path = layoutFilePath(reportsDir, layoutName);
    if (path.isEmpty())
        return choice;
    const QString base = QFileInfo(path).completeBaseName();
    QFile file(path);
    if (!file.exists())
        return choice;
    if (!file.open(QIODevice::ReadOnly)) {
        choice.message = QStringLiteral("报告格式文件 %1 无法读取(%2),使用内置格式打印。").arg(path, file.errorString());
        return choice;
    }
    QString error;
    auto parsed = ReportLayout::parse(file.readAll(), base, &error);
    if (!parsed) {
        choice.message = QStringLiteral("报告格式文件 %1 有误:%2,使用内置格式打印。").arg(path, error);
        return choice;
    }
    choice.layout = *parsed;
    return choice;
}

// "report.fr3" gives "<reportsDir>/report.json", and "../x.json" still gives
// "<reportsDir>/x.json". A name that trims to empty, has an empty base or a base starting with a
// dot gives an empty path, which chooseReportLayout treats as the built-in layout.
QString layoutFilePath(const QString &reportsDir, const QString &layoutName)
{
    const QString name = layoutName.trimmed();
    if (name.isEmpty())
        return {};
    // The name is a setting, not a path: take its base name only, so that it can never reach
    // outside the layout folder.
    const QString base = QFileInfo(name).completeBaseName();
    if (base.isEmpty() || base.contains(QLatin1Char('/')) || base.contains(QLatin1Char('\\')) || base.startsWith(QLatin1Char('.')))
        return {};
    return QDir(reportsDir).filePath(base + QStringLiteral(".json"));
}

// printResult uses this folder when the environment names none.
QString defaultReportsDir()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("reports"));
}

} // namespace lis
