#include "data/schema/SchemaSteps.h"

#include "data/Database.h"
#include "data/procs/PinyinWubi.h"

#include <QStringList>
#include <vector>

namespace lis {

namespace {

// The database server's copy of the short-code tables the program is built with:
// XT_HZSM00 one row per Han character (its pinyin and Wubi initials, either may be NULL),
// XT_CYSM00 the words read before their characters.
const TableDef &characterTable()
{
    static const TableDef t
        = table(QStringLiteral("XT_HZSM00"), QStringLiteral("HZ0000 T1!, PYSM00 T1, WBSM00 T1"), QStringLiteral("HZ0000"));
    return t;
}

const TableDef &wordTable()
{
    static const TableDef t = table(QStringLiteral("XT_CYSM00"), QStringLiteral("CY0000 T8!, PYSM00 T8!"), QStringLiteral("CY0000"));
    return t;
}

// Rows travel as one bound text per statement, split on the server: thousands of rows in one
// round trip. Han characters and upper-case letters never contain the separators.
void fill(Database &db, const QString &insertSql, const QStringList &rows)
{
    constexpr qsizetype kRowsPerStatement = 5000;
    for (qsizetype from = 0; from < rows.size(); from += kRowsPerStatement)
        db.exec(insertSql, { rows.mid(from, kRowsPerStatement).join(u'\n') });
}

// The functions answer exactly as procs::pinyinInitials / procs::wubiInitials: ASCII and
// full-width letters and digits pass through (upper case), from the left the longest word of
// XT_CYSM00 gives its initials (pinyin only), otherwise the character's own letter, everything
// else is dropped; at most ten letters; an empty answer is NULL, as the embedded engine's
// registered functions answer.
QString pinyinFunctionSql(int longestWord)
{
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION SF_YJ_GETPYSM(P_TEXT text) RETURNS text
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $body$
DECLARE
    n integer := char_length(P_TEXT);
    i integer := 1;
    r text := '';
    c text;
    k integer;
    code text;
    len integer;
BEGIN
    WHILE i <= n AND char_length(r) < %1 LOOP
        c := substr(P_TEXT, i, 1);
        k := ascii(c);
        IF k BETWEEN 65281 AND 65374 THEN
            k := k - 65248;
        END IF;
        IF k BETWEEN 48 AND 57 OR k BETWEEN 65 AND 90 THEN
            r := r || chr(k);
            i := i + 1;
            CONTINUE;
        ELSIF k BETWEEN 97 AND 122 THEN
            r := r || chr(k - 32);
            i := i + 1;
            CONTINUE;
        END IF;
        IF i < n THEN
            SELECT W.PYSM00, char_length(W.CY0000) INTO code, len
              FROM XT_CYSM00 W
             WHERE W.CY0000 = ANY (ARRAY(SELECT substr(P_TEXT, i, L) FROM generate_series(2, LEAST(%2, n - i + 1)) AS L))
             ORDER BY char_length(W.CY0000) DESC
             LIMIT 1;
            IF FOUND THEN
                r := r || code;
                i := i + len;
                CONTINUE;
            END IF;
        END IF;
        SELECT H.PYSM00 INTO code FROM XT_HZSM00 H WHERE H.HZ0000 = c;
        r := r || COALESCE(code, '');
        i := i + 1;
    END LOOP;
    RETURN NULLIF(left(r, %1), '');
END
$body$)")
        .arg(procs::kShortCodeLength)
        .arg(longestWord);
}

QString wubiFunctionSql()
{
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION SF_YJ_GETWBSM(P_TEXT text) RETURNS text
LANGUAGE plpgsql STABLE STRICT PARALLEL SAFE AS $body$
DECLARE
    n integer := char_length(P_TEXT);
    i integer := 1;
    r text := '';
    c text;
    k integer;
    code text;
BEGIN
    WHILE i <= n AND char_length(r) < %1 LOOP
        c := substr(P_TEXT, i, 1);
        k := ascii(c);
        IF k BETWEEN 65281 AND 65374 THEN
            k := k - 65248;
        END IF;
        IF k BETWEEN 48 AND 57 OR k BETWEEN 65 AND 90 THEN
            r := r || chr(k);
        ELSIF k BETWEEN 97 AND 122 THEN
            r := r || chr(k - 32);
        ELSE
            SELECT H.WBSM00 INTO code FROM XT_HZSM00 H WHERE H.HZ0000 = c;
            r := r || COALESCE(code, '');
        END IF;
        i := i + 1;
    END LOOP;
    RETURN NULLIF(r, '');
END
$body$)")
        .arg(procs::kShortCodeLength);
}

} // namespace

void installShortCodeFunctions(Database &db)
{
    if (!db.isPostgres())
        return; // the embedded engine calls the program's own functions (SqlFunctions)
    const Dialect &d = db.dialect();
    // A new table gets its key after the load: building the index once over the loaded rows is
    // about twice as fast as keeping it up to date row by row.
    std::vector<const TableDef *> keyAfterLoad;
    for (const TableDef *t : { &characterTable(), &wordTable() }) {
        if (db.tableExists(t->name)) {
            db.exec(QStringLiteral("DELETE FROM %1").arg(t->name));
            continue;
        }
        TableDef unkeyed = *t;
        unkeyed.primaryKey.clear();
        db.exec(createTableSql(d, unkeyed));
        keyAfterLoad.push_back(t);
    }

    QStringList characters;
    for (const procs::HanInitials &h : procs::hanInitialsTable())
        characters << QString::fromUcs4(&h.character, 1) + u'\t' + (h.pinyin.isNull() ? QString() : QString(h.pinyin)) + u'\t'
                + (h.wubi.isNull() ? QString() : QString(h.wubi));
    fill(db,
        QStringLiteral("INSERT INTO XT_HZSM00 (HZ0000, PYSM00, WBSM00) "
                       "SELECT split_part(r, chr(9), 1), NULLIF(split_part(r, chr(9), 2), ''), NULLIF(split_part(r, chr(9), 3), '') "
                       "FROM unnest(string_to_array(CAST(? AS text), chr(10))) AS r"),
        characters);

    QStringList words;
    for (const procs::WordInitials &w : procs::pinyinWordTable())
        words << w.text + u'\t' + w.pinyin;
    fill(db,
        QStringLiteral("INSERT INTO XT_CYSM00 (CY0000, PYSM00) SELECT split_part(r, chr(9), 1), split_part(r, chr(9), 2) "
                       "FROM unnest(string_to_array(CAST(? AS text), chr(10))) AS r"),
        words);
    for (const TableDef *t : keyAfterLoad)
        db.exec(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)").arg(t->name, t->primaryKey.join(QStringLiteral(", "))));
    db.exec(QStringLiteral("ANALYZE XT_HZSM00"));
    db.exec(QStringLiteral("ANALYZE XT_CYSM00"));

    db.exec(pinyinFunctionSql(procs::maxWordLength()));
    db.exec(wubiFunctionSql());
}

Migration shortCodeFunctions()
{
    Migration m;
    m.description = QStringLiteral("pinyin and Wubi short-code functions on the database server");
    m.data = installShortCodeFunctions;
    return m;
}

} // namespace lis
