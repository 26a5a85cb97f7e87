#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

// The records <element>...</element> of a project file's text, byte for byte in file order: what a
// Save must write back as it was read.
inline QList<QByteArray> ProjectRecords(const QByteArray& text, const QByteArray& element)
{
    const QByteArray open = '<' + element + '>', close = "</" + element + '>';
    QList<QByteArray> records;
    for (qsizetype at = text.indexOf(open); at >= 0; at = text.indexOf(open, at + 1)) {
        const qsizetype end = text.indexOf(close, at);
        if (end < 0) break;
        records << text.mid(at, end + close.size() - at);
    }
    return records;
}

// The same of the file at path; nothing when it cannot be read.
inline QList<QByteArray> ProjectFileRecords(const QString& path, const QByteArray& element)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? ProjectRecords(file.readAll(), element) : QList<QByteArray>();
}
