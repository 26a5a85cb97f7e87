#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

struct stat;

// The working copies (turned and edited pictures, covers) this run made, known by path and by the
// identity of the file made there, and the copies any project file written or read in this run
// names. A copy is made under a name no file had (created exclusively) and never written again:
// a change makes a new copy. Only a copy made here that no project file of this run names is ever
// removed, and only while the file at its path is still the one made. UI thread.
class CWorkingCopies
{
public:
    // Writes bytes to a new file "<stem>~<16 random hex digits>.<extension>" in folder, syncs it and
    // records it. The path, or empty with the system's reason.
    QString Create(const QString& folder, const QString& stem, const QString& extension,
                   const QByteArray& bytes, QString* reason = nullptr);
    // A file this run wrote by other means (a rebuilt cover), recorded as it is now.
    void Record(const QString& path);
    // True while the file at path is the very file this run made there.
    bool IsMadeHere(const QString& path) const;
    // Paths a project file that was written or read names: never removed in this run.
    void NoteNamedBySaved(const QStringList& paths);
    bool IsNamedBySaved(const QString& path) const;
    bool IsOwn(const QString& path) const { return IsMadeHere(path) || IsNamedBySaved(path); }
    // Removes what this run made that neither a project file of this run nor keep names.
    void RemoveUnneeded(const QStringList& keep = {});
    // Removes one copy made here unless a project file of this run or keep names it.
    void RemoveIfUnneeded(const QString& path, const QStringList& keep = {});
    // The stem a copy of the file at path is made under: its name without the extension and
    // without the "~<digits>" part a working copy's name bears.
    static QString StemOf(const QString& path);

private:
    struct CIdentity
    {
        // The change time tells a file made later under a reused inode number from the one made.
        quint64 m_nDevice = 0;
        quint64 m_nInode = 0;
        qint64 m_nChangeSeconds = 0;
        qint64 m_nChangeNanoseconds = 0;
        bool operator==(const CIdentity&) const = default;
    };
    static bool IdentityOf(const QString& path, CIdentity& identity);
    static CIdentity IdentityOf(const struct stat& st);
    static QString Key(const QString& path);

    QHash<QString, CIdentity> m_made;
    QSet<QString> m_namedBySaved;
};
