#include "app/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace lis {

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool isComment(const QString &trimmed)
{
    return trimmed.startsWith(u';') || trimmed.startsWith(u'#');
}

// The profile functions trim blanks, then drop one pair of matching quotes.
QString profileValue(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

// Decodes the whole file: strict UTF-8 first, then the Chinese Windows code page.
QString decode(QByteArray bytes, IniFile::Encoding &encoding)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        encoding = IniFile::Encoding::Utf8Bom;
        bytes.remove(0, 3);
        // A BOM promises UTF-8; broken bytes are replaced rather than reinterpreted.
        return QString::fromUtf8(bytes);
    }
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        encoding = IniFile::Encoding::Utf16;
        QStringDecoder utf16(QStringDecoder::Utf16); // the BOM names the byte order and is dropped
        return utf16.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        encoding = IniFile::Encoding::Utf8;
        return text;
    }
    QStringDecoder gb("GB18030", QStringDecoder::Flag::Stateless);
    if (gb.isValid()) {
        text = gb.decode(bytes);
        if (!gb.hasError()) {
            encoding = IniFile::Encoding::Gb18030;
            return text;
        }
    }
    encoding = IniFile::Encoding::Latin1;
    return QString::fromLatin1(bytes);
}

// Writing a value that reads back as itself: blanks at either end or a quoted value get quotes.
QString quotedForWrite(const QString &value)
{
    if (value != value.trimmed() || profileValue(value) != value)
        return u'"' + value + u'"';
    return value;
}

bool hasLineBreak(const QString &s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

} // namespace

IniFile::Line IniFile::parseEntry(const QString &text)
{
    Line line { text, {}, {} };
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || isComment(trimmed))
        return line;
    const qsizetype eq = trimmed.indexOf(u'=');
    if (eq <= 0)
        return line; // no '=' or no name: the profile functions find nothing here
    line.key = trimmed.left(eq).trimmed();
    line.value = profileValue(trimmed.mid(eq + 1));
    return line;
}

IniFile IniFile::fromBytes(const QByteArray &bytes)
{
    IniFile ini;
    ini.m_exists = true;
    const QString text = decode(bytes, ini.m_encoding);
    ini.m_newline = text.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");

    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast(); // the line end of the last line
    ini.m_sections.push_back(Section {});
    for (QString &l : lines) {
        if (l.endsWith(u'\r'))
            l.chop(1);
        const QString trimmed = l.trimmed();
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.lastIndexOf(u']');
            if (close > 0) {
                ini.m_sections.push_back(Section { trimmed.mid(1, close - 1).trimmed(), true, { Line { l, {}, {} } } });
                continue;
            }
        }
        ini.m_sections.back().lines.push_back(parseEntry(l));
    }
    return ini;
}

IniFile IniFile::load(const QString &path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return {};
    return fromBytes(f.readAll());
}

qsizetype IniFile::sectionIndex(const QString &name) const
{
    for (size_t i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i].header && sameName(m_sections[i].name, name))
            return qsizetype(i);
    }
    return -1;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    const qsizetype i = sectionIndex(name);
    return i < 0 ? nullptr : &m_sections[size_t(i)];
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    if (const Section *s = findSection(section)) {
        for (const Line &l : s->lines) {
            if (!l.key.isEmpty() && sameName(l.key, key))
                return l.value;
        }
    }
    return fallback;
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    if (const Section *s = findSection(section)) {
        for (const Line &l : s->lines) {
            if (!l.key.isEmpty() && sameName(l.key, key))
                return true;
        }
    }
    return false;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections) {
        if (s.header && findSection(s.name) == &s)
            out << s.name;
    }
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section)) {
        for (const Line &l : s->lines) {
            if (!l.key.isEmpty() && !out.contains(l.key, Qt::CaseInsensitive))
                out << l.key;
        }
    }
    return out;
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString name = section.trimmed();
    const QString k = key.trimmed();
    if (name.isEmpty() || name != section || name.contains(u']') || hasLineBreak(name))
        return false;
    if (k.isEmpty() || k != key || k.contains(u'=') || k.startsWith(u'[') || isComment(k) || hasLineBreak(k))
        return false;
    if (hasLineBreak(value))
        return false;

    const QString text = k + u'=' + quotedForWrite(value);
    const qsizetype index = sectionIndex(name);
    Section *s = index < 0 ? nullptr : &m_sections[size_t(index)];
    if (!s) {
        if (m_sections.empty())
            m_sections.push_back(Section {});
        // A blank line between the old last section and the new one, as people write them.
        Section &last = m_sections.back();
        if (!last.lines.empty() && !last.lines.back().text.trimmed().isEmpty())
            last.lines.push_back(Line {});
        m_sections.push_back(Section { name, true, { Line { u'[' + name + u']', {}, {} } } });
        s = &m_sections.back();
    }
    for (Line &l : s->lines) {
        if (!l.key.isEmpty() && sameName(l.key, k)) {
            l = parseEntry(l.key + u'=' + quotedForWrite(value)); // the key keeps its spelling
            return true;
        }
    }
    // After the section's last key, so comments and blank lines that close the section stay last.
    qsizetype at = -1;
    for (size_t i = 0; i < s->lines.size(); ++i) {
        if (!s->lines[i].key.isEmpty())
            at = qsizetype(i) + 1;
    }
    if (at < 0) {
        at = 1; // just under the header when the section has no key yet,
        while (size_t(at) < s->lines.size() && !s->lines[size_t(at)].text.trimmed().isEmpty())
            ++at; // past the comments right under it
    }
    s->lines.insert(s->lines.begin() + at, parseEntry(text));
    return true;
}

QByteArray IniFile::toBytes() const
{
    QString out;
    for (const Section &s : m_sections) {
        for (const Line &l : s.lines)
            out += l.text + m_newline;
    }
    QByteArray bytes = out.toUtf8();
    if (m_encoding == Encoding::Utf8Bom)
        bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

QString IniFile::save(const QString &path, Access access) const
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("无法写入%1：%2").arg(path, f.errorString());
    // Set on the new file before it takes the name: at no moment can others read it.
    if (access == Access::OwnerOnly && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        f.cancelWriting();
        return QStringLiteral("无法设置%1的权限：%2").arg(path, f.errorString());
    }
    f.write(toBytes());
    if (!f.commit())
        return QStringLiteral("无法写入%1：%2").arg(path, f.errorString());
    return {};
}

} // namespace lis
