/*
 * Gathers refusals in the order they come and turns them into text only in Report, where a single
 * pass feeds both the log and the message box. The caller supplies the headline and the wording of
 * a line.
 */
#include "model/refusedfiles.h"

#include "model/log.h"
#include "model/projectdocument.h"
#include "platform/uiservices.h"

void CRefusedFiles::Add(const QString& path, const QString& reason)
{
    m_files.push_back({path, reason});
}

void CRefusedFiles::Report(const QString& headline, const LineFn& line) const
{
    if (m_files.empty()) return;
    QStringList lines;
    if (!headline.isEmpty()) lines << headline;
    for (const CRefused& file : m_files) {
        // One arg call: a "%1" in a path is no placeholder.
        WriteLog(QStringLiteral("Skipped %1 %2: %3").arg(m_strKind, file.m_strPath, file.m_strReason));
        // The headline does not count towards the limit: with 12 files the box holds the headline,
        // ten file lines and "(2 more, see the log)".
        if (lines.size() - int(!headline.isEmpty()) < kShownFiles)
            lines << line(file.m_strPath, file.m_strReason);
    }
    if (Count() > kShownFiles) lines << QStringLiteral("(%1 more, see the log)").arg(Count() - kShownFiles);
    ShowMessage(lines.join(QLatin1Char('\n')), kMessageCaption, kMbOk, kMbIconWarning);
}

void ReportRefusedPictures(const CRefusedFiles& refused)
{
    refused.Report(
        QStringLiteral("%1 picture files could not be loaded and were skipped!").arg(refused.Count()),
        [](const QString& path, const QString& reason) {
            return QStringLiteral("- %1: %2").arg(path, reason);
        });
}
