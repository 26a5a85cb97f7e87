#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The skin file: style-sheet text in sections keyed by skin object name.
//
//   ; comment line
//   [maindialog]
//   QDialog { background: #203040; }
//
// A section runs to the next "[name]" line. Text before the first section is ignored. Names are
// matched without regard to case; a repeated section adds to the earlier one.
class CSkinFile
{
public:
    bool Load(const QString& path);
    void Parse(const QByteArray& text);
    bool IsLoaded() const { return m_bLoaded; }
    bool HasObject(const QString& name) const { return m_sections.contains(name.toLower()); }
    QString StyleFor(const QString& name) const { return m_sections.value(name.toLower()); }
    const QString& ErrorText() const { return m_strError; }

private:
    QMap<QString, QString> m_sections;
    bool m_bLoaded = false;
    QString m_strError;
};
