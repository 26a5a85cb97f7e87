#pragma once

#include <QString>

// A run-time module loaded by full path (never through the search path).
class CModule
{
public:
    CModule() = default;
    ~CModule();
    CModule(const CModule&) = delete;
    CModule& operator=(const CModule&) = delete;

    bool Load(const QString& fullPath);
    void Unload();
    bool IsLoaded() const { return m_handle != nullptr; }
    void* Symbol(const char* name) const;
    template <typename F> F Function(const char* name) const { return reinterpret_cast<F>(Symbol(name)); }
    // Why the last Load failed, without the module's path ("cannot open shared object file: ...").
    const QString& ErrorText() const { return m_strError; }

private:
    void* m_handle = nullptr;
    QString m_strError;
};
