#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Files a careless or hostile user may name as a picture, music or project: none is usable, and
// a naive read of the FIFO or of /dev/zero never ends.
struct CHostileFile
{
    const char* m_pName;
    QString m_strPath;
};

// The table, made in folder; extension names the files as the dialog's filter wants them.
inline std::vector<CHostileFile> MakeHostileFiles(const QString& folder, const QString& extension)
{
    QDir().mkpath(folder);
    const QString ext = QLatin1Char('.') + extension;
    const QString fifo = folder + "/fifo" + ext, link = folder + "/zero" + ext,
                  empty = folder + "/empty" + ext, random = folder + "/random" + ext,
                  directory = folder + "/folder" + ext;
    EXPECT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(QFile::link("/dev/zero", link));
    QFile(empty).open(QIODevice::WriteOnly);
    QFile noise(random);
    if (noise.open(QIODevice::WriteOnly)) {
        QByteArray bytes(4096, Qt::Uninitialized);
        unsigned v = 12345;
        for (char& c : bytes) {
            v = v * 1103515245u + 12345u;
            c = char(v >> 23);
        }
        noise.write(bytes);
    }
    QDir().mkpath(directory);
    return {{"fifo", fifo},   {"dev_zero", "/dev/zero"}, {"link_to_zero", link},
            {"empty", empty}, {"random", random},        {"directory", directory}};
}

// While it lives, a watchdog frees a reader stuck opening one of the FIFOs (by opening writers)
// once a few seconds have passed, so that a test fails instead of hanging.
class CHangGuard
{
public:
    explicit CHangGuard(std::vector<QString> fifos) : m_fifos(std::move(fifos))
    {
        m_thread = std::thread([this] {
            using namespace std::chrono_literals;
            const auto start = std::chrono::steady_clock::now();
            while (!m_done) {
                std::this_thread::sleep_for(20ms);
                if (std::chrono::steady_clock::now() - start < 5s) continue;
                // A writer opens only while a reader waits (ENXIO otherwise).
                for (const QString& fifo : m_fifos) {
                    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd < 0) continue;
                    m_freed = true;
                    ::close(fd);
                }
            }
        });
    }
    ~CHangGuard()
    {
        m_done = true;
        m_thread.join();
        if (m_freed) ADD_FAILURE() << "blocked opening a FIFO";
    }
    CHangGuard(const CHangGuard&) = delete;
    CHangGuard& operator=(const CHangGuard&) = delete;

private:
    std::vector<QString> m_fifos;
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_freed{false};
    std::thread m_thread;
};
