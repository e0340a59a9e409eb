/*
 * Loads report data for a range of sample numbers, lays it out as pages and sends them to a print
 * sink, then records the printing. loadReportSamples groups request rows into one ReportSample per
 * sample number and attaches its result rows. ReportDocument splits each sample's results into
 * pages that fit the layout and paints them on demand. printResult updates the database only after
 * the sink succeeds.
 */
#include "printing/ReportPrinting.h"

#include "core/Interaction.h"
#include "data/Database.h"

#include <QPainter>
#include <cmath>
#include <functional>

namespace lis {

namespace {

// An eight-character YYYYMMDD value becomes YYYY-MM-DD; other lengths, including empty, are
// returned unchanged.
QString dashedDate(const QString &d)
{
    if (d.size() != 8)
        return d;
    return d.left(4) + u'-' + d.mid(4, 2) + u'-' + d.mid(6, 2);
}

// An empty date gives an empty result even when a time exists.
QString dateTime(const QString &date, const QString &time)
{
    const QString d = dashedDate(date.trimmed());
    return d.isEmpty() ? QString() : (d + u' ' + time.trimmed()).trimmed();
}

// Height of a text line in mm for a font of a given point size (1 pt = 0.3528 mm), with leading.
double lineMm(const QFont &font)
{
    // 8.5 pt gives 8.5 × 0.3528 × 1.45 ≈ 4.35 mm. The page-count reservation and the painting both
    // use it, so they stay in step.
    return font.pointSizeF() * 0.3528 * 1.45;
}


QString numberText(qint64 n)
{
    return QString::number(n);
}

} // namespace

// Parameters are appended in the order their placeholders appear in the SQL: date, first and last
// sample, the state only when it is "6" or "8", then the instrument. Any other state, including
// empty, accepts both "6" and "8". With no instrument given, the first two characters of the first
// sample number serve as its code.
std::vector<ReportSample> loadReportSamples(Database &db, const ReportRequest &request)
{
    std::vector<ReportSample> samples;
    QString stateCondition;
    Params params { request.testDate, request.firstSample, request.lastSample };
    if (request.state == QLatin1String("6") || request.state == QLatin1String("8")) {
        stateCondition = QStringLiteral("JGZT00 = ?");
        params << request.state;
    } else {
        stateCondition = QStringLiteral("JGZT00 IN ('6', '8')");
    }
    QString instrument = request.instrument.trimmed();
    if (instrument.isEmpty())
        instrument = request.firstSample.left(2);
    params << instrument;

    // Read once per call and copied into every sample; the instrument name is empty when the code
    // is not found.
    const QString hospital = printedHospitalName(db, HospitalNameForm::Full);
    const auto instrumentRow = db.firstRow(QStringLiteral("SELECT YQMC00 FROM JY_JYYQZD WHERE YQDH00 = ?"), { instrument });
    const QString instrumentName = instrumentRow ? instrumentRow->text(QStringLiteral("YQMC00")) : QString();
    const QString printedAt = dateTime(db.serverDate(), db.serverTime());

    const auto rows = db.rows(QStringLiteral("SELECT * FROM VW_JY_YW0000 WHERE PYRQ00 = ? AND YBH000 BETWEEN ? AND ? AND ") + stateCondition
            + QStringLiteral(" AND YQDH00 = ? ORDER BY YBH000, JYYWID"),
        params);
    // Rows are sorted by sample number, so one sample's rows are consecutive; a new sample starts
    // when the number changes, and its fields come from that first row.
    for (const Row &r : rows) {
        const QString sampleNo = r.text(QStringLiteral("YBH000"));
        if (samples.empty() || samples.back().sampleNo != sampleNo) {
            ReportSample s;
            s.testDate = r.text(QStringLiteral("PYRQ00"));
            s.sampleNo = sampleNo;
            s.state = r.text(QStringLiteral("JGZT00"));
            auto &f = s.fields;
            f[QStringLiteral("HOSPITAL")] = hospital;
            for (const char *c : { "BRXM00", "XBMC00", "BRLX00", "ZYHGHH", "CH0000", "SQKSMC", "SQYSXM", "BBMC00", "TXM000", "YBH000",
                     "YQDH00", "BGRXM0", "JYRXM0", "DYBZ00" })
                f[QString::fromLatin1(c)] = r.text(QString::fromLatin1(c)).trimmed();
            const QString age = r.text(QStringLiteral("NL0000")).trimmed();
            f[QStringLiteral("NL0000")] = age.isEmpty() ? QString() : age + r.text(QStringLiteral("NLDWMC")).trimmed();
            f[QStringLiteral("PYRQ00")] = dashedDate(s.testDate);
            f[QStringLiteral("YQMC00")] = instrumentName;
            f[QStringLiteral("CYRQSJ")] = dateTime(r.text(QStringLiteral("BBCYRQ")), r.text(QStringLiteral("BBCYSJ")));
            f[QStringLiteral("QSRQSJ")] = dateTime(r.text(QStringLiteral("BBSDRQ")), r.text(QStringLiteral("BBSDSJ")));
            f[QStringLiteral("BGRQSJ")] = dateTime(r.text(QStringLiteral("CBGRQ0")), r.text(QStringLiteral("CBGSJ0")));
            f[QStringLiteral("DYSJ00")] = printedAt;
            f[QStringLiteral("DYCS00")] = numberText(r.integer(QStringLiteral("DYCS00")));
            samples.push_back(std::move(s));
        }
        ReportSample &s = samples.back();
        s.requestIds.push_back(r.integer(QStringLiteral("JYYWID")));
        // A sample bound to several requests lists every requested test once.
        const QString item = r.text(QStringLiteral("ZLXMJC")).trimmed();
        QString &items = s.fields[QStringLiteral("ZLXMMC")];
        // Splitting on 、 keeps an item from being added twice: rows with A, B, A give "A、B".
        if (!item.isEmpty() && !items.split(u'、').contains(item))
            items = items.isEmpty() ? item : items + u'、' + item;
        if (s.fields.value(QStringLiteral("DYBZ00")).isEmpty())
            s.fields[QStringLiteral("DYBZ00")] = r.text(QStringLiteral("DYBZ00")).trimmed();
    }

    // One query per sample; results are numbered from 1 in print order, with unset DYSX00 sorted
    // last.
    for (ReportSample &s : samples) {
        int n = 0;
        db.forEach(QStringLiteral("SELECT * FROM VW_JY_JYJG00 WHERE PYRQ00 = ? AND YBH000 = ? ORDER BY COALESCE(DYSX00, 999999), BGXMID"),
            { s.testDate, s.sampleNo }, [&](const Row &r) {
                QMap<QString, QString> f;
                f[QStringLiteral("XH0000")] = QString::number(++n);
                for (const char *c : { "ZWMC00", "YWMC00", "JYJG00", "JGZCBZ", "JGDW00", "CKFW00", "JGBZ00" })
                    f[QString::fromLatin1(c)] = r.text(QString::fromLatin1(c)).trimmed();
                if (f[QStringLiteral("JGDW00")].isEmpty())
                    f[QStringLiteral("JGDW00")] = r.text(QStringLiteral("DW0000")).trimmed();
                // Only when the range text is empty: "3.5" and "5.5" give "3.5--5.5", an upper
                // bound alone gives "--5.5".
                if (f[QStringLiteral("CKFW00")].isEmpty()) {
                    const QString lo = r.text(QStringLiteral("CKXX00")).trimmed(), hi = r.text(QStringLiteral("CKSX00")).trimmed();
                    if (!lo.isEmpty() || !hi.isEmpty())
                        f[QStringLiteral("CKFW00")] = lo + QStringLiteral("--") + hi;
                }
                s.results.push_back(f);
            });
    }
    return samples;
}

// Takes the fixed height of title, header grid, column heading, footer grid, footnote line and
// gaps from the paint height and divides the rest by rowHeight. Built-in layout: 132 mm paint
// height minus about 47.8 mm fixed leaves 16 lines, so 40 results become pages of 16, 16 and 8
// rows; a sample without results still gets one page.
ReportDocument::ReportDocument(std::vector<ReportSample> samples, ReportLayout layout)
    : m_samples(std::move(samples))
    , m_layout(std::move(layout))
{
    // Lines that fit between the header block and the footer block of a page.
    const QRectF paint = m_layout.page.paintRect(QPageLayout::Millimeter);
    const double headerLines = std::ceil(double(m_layout.header.size()) / m_layout.headerColumns);
    const double footerLines = std::ceil(double(m_layout.footer.size()) / m_layout.footerColumns);
    const double fixed = lineMm(m_layout.titleFont) + 2 + headerLines * lineMm(m_layout.headerFont) + 2 + m_layout.rowHeight + 2
        + footerLines * lineMm(m_layout.footerFont) + lineMm(m_layout.footerFont) + 3;
    const int perPage = std::max(1, int((paint.height() - fixed) / m_layout.rowHeight));
    for (int i = 0; i < int(m_samples.size()); ++i) {
        const int total = int(m_samples[i].results.size());
        const int pages = std::max(1, (total + perPage - 1) / perPage);
        for (int p = 0; p < pages; ++p)
            m_pages.push_back({ i, p * perPage, std::min(perPage, total - p * perPage), p + 1, pages });
    }
}

QString ReportDocument::title() const
{
    if (m_samples.empty())
        return QStringLiteral("检验报告单");
    return QStringLiteral("检验报告单 %1 %2").arg(m_samples.front().testDate, m_samples.front().sampleNo);
}

// A placeholder with no matching field stays in the text as written.
QString ReportDocument::expand(const QString &text, const ReportSample &sample) const
{
    QString out = text;
    for (auto it = sample.fields.cbegin(); it != sample.fields.cend(); ++it)
        out.replace(u'{' + it.key() + u'}', it.value());
    return out;
}

void ReportDocument::paintPage(PageCanvas &c, int index) const
{
    const Page &page = m_pages.at(index);
    const ReportSample &s = m_samples.at(page.sample);
    const ReportLayout &l = m_layout;
    QPainter &p = c.painter;
    const QRectF paint = l.page.paintRect(QPageLayout::Millimeter);
    const double left = paint.left(), width = paint.width();
    double y = paint.top();
    p.setPen(QPen(Qt::black, c.mm(0.25)));

    drawFittedText(c, c.rect(left, y, width, lineMm(l.titleFont)), expand(l.title, s), l.titleFont, Qt::AlignHCenter | Qt::AlignVCenter);
    y += lineMm(l.titleFont) + 2;

    // Field i goes to column i % columns on line i / columns, with 1 mm between cells; afterwards
    // y moves below the last line used.
    auto fieldGrid = [&](const std::vector<ReportLayout::Field> &fields, int columns, const QFont &font) {
        const double cell = width / columns, h = lineMm(font);
        for (int i = 0; i < int(fields.size()); ++i) {
            const auto &f = fields[i];
            const QString text = f.label.isEmpty() ? s.fields.value(f.field) : f.label + QStringLiteral("：") + s.fields.value(f.field);
            drawFittedText(
                c, c.rect(left + (i % columns) * cell, y + (i / columns) * h, cell - 1, h), text, font, Qt::AlignLeft | Qt::AlignVCenter);
        }
        y += std::ceil(double(fields.size()) / columns) * h;
    };
    fieldGrid(l.header, l.headerColumns, l.headerFont);
    y += 1;
    p.drawLine(QPointF(c.mm(left), c.mm(y)), QPointF(c.mm(left + width), c.mm(y)));
    y += 1;

    // Column widths: fixed ones as given, the rest share what is left.
    std::vector<double> widths;
    double fixed = 0;
    int flexible = 0;
    for (const auto &col : l.columns) {
        fixed += col.width;
        flexible += col.width <= 0 ? 1 : 0;
    }
    // Each width-0 column gets an equal share of what the fixed ones leave, at least 5 mm:
    // built-in fixed widths sum to 140 of 190 mm, so the reference range column gets 50 mm.
    const double share = flexible ? std::max(5.0, (width - fixed) / flexible) : 0;
    for (const auto &col : l.columns)
        widths.push_back(col.width > 0 ? col.width : share);

    auto row = [&](const std::function<QString(const ReportLayout::Column &)> &text, const QFont &font, bool bold) {
        double x = left;
        QFont f = font;
        f.setBold(bold);
        for (int i = 0; i < int(l.columns.size()); ++i) {
            // Cells are cut at the right edge, and drawing stops once no width remains, so columns
            // past the edge are dropped.
            const double w = std::min(widths[i], left + width - x);
            if (w <= 0)
                break;
            drawFittedText(c, c.rect(x, y, w - 0.8, l.rowHeight), text(l.columns[i]), f, int(l.columns[i].align) | Qt::AlignVCenter);
            x += widths[i];
        }
        y += l.rowHeight;
    };
    row([](const ReportLayout::Column &col) { return col.title; }, l.bodyFont, true);
    p.drawLine(QPointF(c.mm(left), c.mm(y)), QPointF(c.mm(left + width), c.mm(y)));
    for (int r = page.firstRow; r < page.firstRow + page.rows; ++r) {
        const auto &result = s.results[r];
        const bool abnormal = !result.value(QStringLiteral("JGZCBZ")).isEmpty();
        row([&](const ReportLayout::Column &col) { return result.value(col.field); }, l.bodyFont, abnormal);
    }
    // A sample without results prints one line with the marker in the first column.
    if (s.results.empty())
        row([&](const ReportLayout::Column &col) { return col.field == l.columns.front().field ? QStringLiteral("(无结果)") : QString(); },
            l.bodyFont, false);

    // Footer at the foot of the paint area.
    const double footerLines = std::ceil(double(l.footer.size()) / l.footerColumns);
    // The footer is anchored to the bottom of the paint area whatever the row count, matching the
    // space the constructor reserved.
    y = paint.bottom() - footerLines * lineMm(l.footerFont) - lineMm(l.footerFont) - 1;
    p.drawLine(QPointF(c.mm(left), c.mm(y)), QPointF(c.mm(left + width), c.mm(y)));
    y += 1;
    fieldGrid(l.footer, l.footerColumns, l.footerFont);
    const QString pageText = page.of > 1 ? QStringLiteral("第 %1/%2 页  ").arg(page.number).arg(page.of) : QString();
    drawFittedText(c, c.rect(left, y, width, lineMm(l.footerFont)), pageText + l.footnote, l.footerFont,
        Qt::AlignRight | Qt::AlignVCenter);
}

// An incomplete or empty range and read errors are shown and return false; a faulty layout file
// only warns and the built-in layout is used.
bool printResult(const PrintEnvironment &env, const ReportRequest &request)
{
    if (request.testDate.isEmpty() || request.firstSample.isEmpty() || request.lastSample.isEmpty()) {
        env.ui.warn(printing::texts::report::badRange());
        return false;
    }
    std::vector<ReportSample> samples;
    QString layoutName;
    try {
        samples = loadReportSamples(env.db, request);
        QString instrument = request.instrument.trimmed();
        if (instrument.isEmpty())
            instrument = request.firstSample.left(2);
        // The layout is the instrument's; a range holds samples of one instrument.
        layoutName = env.db.scalarText(QStringLiteral("SELECT BGMC00 FROM JY_JYYQZD WHERE YQDH00 = ?"), { instrument }, QString());
    } catch (const DbError &e) {
        env.ui.error(e.engineText());
        return false;
    }
    if (samples.empty()) {
        env.ui.warn(printing::texts::report::nothingToPrint());
        return false;
    }
    LayoutChoice choice = chooseReportLayout(env.reportsDir.isEmpty() ? defaultReportsDir() : env.reportsDir, layoutName);
    if (!choice.message.isEmpty())
        env.ui.warn(choice.message);

    // Taken before `samples` is moved into the document, since the update needs each sample's
    // state as read and its request ids.
    std::vector<std::pair<QString, std::vector<qint64>>> printed; // state read, request ids
    for (const ReportSample &s : samples)
        printed.emplace_back(s.state, s.requestIds);

    ReportDocument doc(std::move(samples), std::move(choice.layout));
    QString error;
    // An empty error means the user cancelled and is not shown; either way nothing is written to
    // the database.
    if (!env.sink.print(doc, &error)) {
        if (!error.isEmpty())
            env.ui.error(error);
        return false;
    }

    // The reports went out: record it. A row another workstation moved meanwhile (a withdrawn
    // review) is left as it is now.
    try {
        Transaction tx(env.db);
        // Only rows whose state still equals the one read are touched; "6" becomes "8", other
        // states stay, and DYCS00 goes up by one with NULL counted as 0.
        Statement update(env.db,
            QStringLiteral("UPDATE JY_YW0000 SET JGZT00 = CASE WHEN JGZT00 = '6' THEN '8' ELSE JGZT00 END, "
                           "DYCS00 = COALESCE(DYCS00, 0) + 1 WHERE JYYWID = ? AND JGZT00 = ?"));
        for (const auto &[state, ids] : printed)
            for (qint64 id : ids)
                update.exec({ id, state });
        tx.commit();
    } catch (const DbError &e) {
        // The reports are already out here, yet false is returned.
        env.ui.error(QStringLiteral("报告已输出，但打印状态未能保存：%1").arg(e.engineText()));
        return false;
    }
    return true;
}

// Prefers FLAG00 "1", then the lowest YYID00. Each form falls back to the other name when empty;
// no row gives an empty string.
QString printedHospitalName(Database &db, HospitalNameForm form)
{
    const auto row = db.firstRow(QStringLiteral("SELECT YYQC00, YYJC00 FROM XT_YYXX00 WHERE FLAG00 IN ('0', '1') "
                                                "ORDER BY CASE FLAG00 WHEN '1' THEN 0 ELSE 1 END, YYID00 LIMIT 1"));
    if (!row)
        return QString();
    const QString full = row->text(QStringLiteral("YYQC00")).trimmed();
    const QString shortName = row->text(QStringLiteral("YYJC00")).trimmed();
    if (form == HospitalNameForm::Short)
        return shortName.isEmpty() ? full : shortName;
    return full.isEmpty() ? shortName : full;
}

// An empty error (a cancel) returns false without a message.
bool sendToSink(const PrintEnvironment &env, const PrintDocument &doc)
{
    QString error;
    if (env.sink.print(doc, &error))
        return true;
    if (!error.isEmpty())
        env.ui.error(error);
    return false;
}

} // namespace lis
