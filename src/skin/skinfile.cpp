/*
 * Splits style-sheet text into sections kept under lower-case names; Load passes the file's bytes
 * to Parse, which replaces what was held before.
 */
#include "skin/skinfile.h"

#include <QFile>
#include <QStringList>

bool CSkinFile::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A skin that could not be read leaves nothing of an earlier one behind.
        m_sections.clear();
        m_bLoaded = false;
        m_strError = file.errorString();
        return false;
    }
    Parse(file.readAll());
    return true;
}

void CSkinFile::Parse(const QByteArray& text)
{
    m_sections.clear();
    QString current;
    bool inSection = false;
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u';')) continue;
        if (line.size() > 2 && line.startsWith(u'[') && line.endsWith(u']')) {
            current = line.mid(1, line.size() - 2).trimmed().toLower();
            // A blank name, as in "[ ]", ends the section before it, and text is dropped until the
            // next name.
            inSection = !current.isEmpty();
            // Inserted at once, so HasObject also finds a section without text.
            if (inSection && !m_sections.contains(current)) m_sections.insert(current, QString());
            continue;
        }
        if (inSection) {
            QString& style = m_sections[current];
            // The untrimmed line is kept; split took away its newline.
            style += raw;
            style += u'\n';
        }
    }
    m_bLoaded = true;
    m_strError.clear();
}
