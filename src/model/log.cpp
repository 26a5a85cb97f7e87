/*
 * Formats each message as one timestamped line and appends it to the current log file. The other
 * overloads end in the std::string one, which does the work. One mutex covers both the path and
 * the writing, so the path cannot change halfway through a line.
 */
#include "model/log.h"

#include "platform/logtime.h"
#include "platform/replacefile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace {

std::mutex g_logMutex;
QByteArray g_logPath; // guarded by g_logMutex

void AppendWhole(int fd, const std::string& line)
{
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Gives up on the rest of the line at an error, since a log failure has nowhere to be
        // reported.
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

} // namespace

void SetLogFile(const QString& path)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_logPath = QFile::encodeName(path);
}

QString LogFile()
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    return QFile::decodeName(g_logPath);
}

void WriteLog(const std::string& message)
{
    std::string line = FormatLogTimeNow() + ": " + message + "\n";
    // Stops one short of the end to spare the closing line break.
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        if (line[i] == '\n' || line[i] == '\r') line[i] = ' ';
    }
    std::lock_guard<std::mutex> lock(g_logMutex);
    if (g_logPath.isEmpty()) return;
    const int fd = OpenAppendingFile(QFile::decodeName(g_logPath));
    if (fd < 0) return;
    AppendWhole(fd, line);
    ::close(fd);
}

void WriteLog(const QString& message)
{
    WriteLog(message.toStdString());
}

void WriteLog(const char* message)
{
    WriteLog(std::string(message ? message : ""));
}

void CLogHook::Write(const QString& line) const
{
    // Loaded once, so the pointer tested is the one called even if SetWriter runs in between.
    if (Writer writer = m_writer.load())
        writer(line);
    else
        WriteLog(line);
}
