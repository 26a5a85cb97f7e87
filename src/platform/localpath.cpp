/*
 * Sorts names into protocol-like and local ones by their text alone, and makes the local ones
 * absolute without checking that they exist.
 */
#include "platform/localpath.h"

#include <QDir>

bool HasUrlScheme(const QString& name)
{
    int i = 0;
    for (; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool schemeChar =
            (c.isLetterOrNumber() && c.unicode() < 128) || c == u'+' || c == u'-' || c == u'.';
        if (!schemeChar) break;
    }
    // "udp:x" stops at the colon and counts; "a/b:c" stops at the slash and ":/a" has nothing
    // before its colon, so both are local.
    return i > 0 && i < name.size() && name[i] == u':';
}

QString LocalPathOf(const QString& name)
{
    if (name.isEmpty() || HasUrlScheme(name)) return name;
    // Joined by hand: QDir takes a leading ':' for its resources.
    return QDir::cleanPath(name.startsWith(u'/') ? name : QDir::currentPath() + u'/' + name);
}

QString SchemeRefusalOf(const QString& name)
{
    return QString("%1 is not a local file or folder: a name that begins with a protocol (\"udp:\", "
                   "\"http:\", \"file:\" ...) is not opened.")
        .arg(name);
}
