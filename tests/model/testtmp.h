#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

// A fresh folder under TM_TEST_TMP (the system's temporary folder when it is not set), removed
// with the object.
inline QTemporaryDir MakeTestDir()
{
    const char* root = std::getenv("TM_TEST_TMP");
    const QString base = root && *root ? QString::fromLocal8Bit(root) : QDir::tempPath();
    QDir().mkpath(base);
    return QTemporaryDir(base + QStringLiteral("/model-XXXXXX"));
}
