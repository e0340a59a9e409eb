#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace lis {

// A workstation INI file read the way Windows' profile functions read it, so a file written by
// hand at a site means here what it means there:
// - section and key names match case-insensitively ([OTHER] and [other] are one section);
// - values are literal: a backslash is a backslash ("C:\Data\QC"), ';' or '#' after a value is part
//   of it; surrounding blanks are trimmed and one pair of matching surrounding quotes (" or ')
//   removed;
// - lines that start with ';' or '#' are comments, lines without '=' and keys before the first
//   section are ignored;
// - the first of duplicate keys wins, and only the first of duplicate sections is read;
// - UTF-8 with or without BOM, UTF-16 with BOM, otherwise GB18030 (the ANSI code page of Chinese
//   Windows) when the bytes are not valid UTF-8, Latin-1 as the last resort; CRLF or LF.
// Writing keeps every other line (comments, order, unknown keys) as it was and writes UTF-8.
class IniFile {
public:
    enum class Encoding { Utf8, Utf8Bom, Utf16, Gb18030, Latin1 };

    IniFile() = default;

    // Reads `path`. A missing or unreadable file gives an empty IniFile (every look-up falls back).
    static IniFile load(const QString &path);
    static IniFile fromBytes(const QByteArray &bytes);

    bool exists() const { return m_exists; } // the file was there and could be read
    Encoding encoding() const { return m_encoding; }

    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    bool contains(const QString &section, const QString &key) const;
    QStringList sections() const; // as written, first occurrence of each
    QStringList keys(const QString &section) const; // as written, first occurrence of each

    // Sets the first occurrence of the key in place, or adds it at the end of its section (a new
    // section goes at the end of the file). Refuses (returns false) names that cannot be written
    // back unambiguously and any line break, which would smuggle in other keys.
    bool setValue(const QString &section, const QString &key, const QString &value);

    QByteArray toBytes() const; // UTF-8, the file's own line ends
    // Replaces the file atomically. Returns an empty text on success, otherwise why not.
    // OwnerOnly leaves the file readable and writable by its owner alone (a file holding a sealed
    // secret), whatever it was before; AsBefore keeps an existing file's permissions.
    enum class Access { AsBefore, OwnerOnly };
    QString save(const QString &path, Access access = Access::AsBefore) const;

private:
    struct Line {
        QString text; // as read (without the line end)
        QString key; // trimmed key name of an entry line, empty otherwise
        QString value; // value as the profile functions return it
    };
    struct Section {
        QString name; // as written; the lines before the first header have none
        bool header = false;
        std::vector<Line> lines;
    };

    qsizetype sectionIndex(const QString &name) const; // first section of that name, -1 when none
    const Section *findSection(const QString &name) const;
    static Line parseEntry(const QString &text);

    std::vector<Section> m_sections;
    Encoding m_encoding = Encoding::Utf8;
    QString m_newline = QStringLiteral("\n");
    bool m_exists = false;
};

} // namespace lis
