/*
 * Gives each running test its own empty folder on disk, and builds UTF-16 bytes for tests that
 * need them. The constructor fixes the path once and clears what an earlier run left; writing and
 * reading then resolve their relative names through File(). Nothing is deleted at the end, so the
 * files stay until the same test runs again.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdlib>
#include <gtest/gtest.h>

// A fresh folder under TM_TEST_TMP named after the running test.
class CScratchFolder
{
public:
    CScratchFolder()
    {
        const char* root = std::getenv("TM_TEST_TMP");
        // This is null outside a running test, so construct the folder only inside one.
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        QString name =
            QString::fromLatin1(info->test_suite_name()) + u'_' + QString::fromLatin1(info->name());
        // Names of parameterised tests contain slashes, which would otherwise make nested folders.
        name.replace(u'/', u'_');
        m_path = QDir(QString::fromLocal8Bit(root ? root : "/tmp")).filePath(name);
        QDir(m_path).removeRecursively();
        QDir().mkpath(m_path);
    }
    const QString& Path() const { return m_path; }
    QString File(const QString& relative) const { return m_path + u'/' + relative; }

    // Writes a file (creating its folders); returns its path.
    QString Write(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = File(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }
    QByteArray Read(const QString& relative) const
    {
        QFile file(File(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QString m_path;
};

// The bytes of a text as UTF-16 little-endian with the FF FE prefix.
inline QByteArray Utf16WithPrefix(const QByteArray& utf8)
{
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar qc : QString::fromUtf8(utf8)) {
        const char16_t c = qc.unicode();
        // Low byte first: U+20AC gives AC 20. Characters above U+FFFF arrive as two surrogates.
        bytes.append(static_cast<char>(c & 0xFF));
        bytes.append(static_cast<char>(c >> 8));
    }
    return bytes;
}
