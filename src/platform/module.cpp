/*
 * Owns one dlopen handle. Loading drops the module held before, even when the new load then fails,
 * so pointers taken from Symbol must not be used after Load, Unload or destruction.
 */
#include "platform/module.h"

#include <QFileInfo>
#include <dlfcn.h>

CModule::~CModule()
{
    Unload();
}

bool CModule::Load(const QString& fullPath)
{
    Unload();
    if (!QFileInfo(fullPath).isAbsolute()) {
        m_strError = QStringLiteral("not a full path: ") + fullPath;
        return false;
    }
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the module's symbols out of later loads.
    m_handle = dlopen(QFile::encodeName(fullPath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!m_handle) {
        const char* err = dlerror();
        m_strError = QString::fromLocal8Bit(err ? err : "cannot load module");
        // The caller names the module: the loader's own "<path>: " in front would say it twice.
        if (m_strError.startsWith(fullPath + QStringLiteral(": "))) m_strError.remove(0, fullPath.size() + 2);
        return false;
    }
    m_strError.clear();
    return true;
}

void CModule::Unload()
{
    if (m_handle) dlclose(m_handle);
    m_handle = nullptr;
}

void* CModule::Symbol(const char* name) const
{
    return m_handle ? dlsym(m_handle, name) : nullptr;
}
