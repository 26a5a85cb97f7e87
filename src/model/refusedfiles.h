#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Files the user chose that a command could not use, with the reasons. Each is logged; the user
// gets one message naming them (the first ten; the log has all).
class CRefusedFiles
{
public:
    static constexpr int kShownFiles = 10;

    // kind names the files in the log line ("picture", "music").
    explicit CRefusedFiles(QString kind) : m_strKind(std::move(kind)) {}

    void Add(const QString& path, const QString& reason);
    int Count() const { return int(m_files.size()); }

    using LineFn = std::function<QString(const QString& path, const QString& reason)>;
    // Logs every file, then one OK box: the headline (when not empty) and one line per file.
    // Nothing when no file was refused.
    void Report(const QString& headline, const LineFn& line) const;

private:
    struct CRefused
    {
        QString m_strPath;
        QString m_strReason;
    };
    QString m_strKind;
    std::vector<CRefused> m_files;
};

// The pictures a dialog's choice could not add, told as the folder import tells them.
void ReportRefusedPictures(const CRefusedFiles& refused);
