#pragma once

#include <QString>

// Folder and file names from project and preference files are local paths. A media library
// takes a name that begins with a protocol ("udp:", "http:", "concat:", "file:" ...) for an
// address or a command, so such names are refused rather than handed on.

// True when the name begins with what reads as a protocol: letters, digits, '+', '-' or '.'
// up to a ':'.
bool HasUrlScheme(const QString& name);

// The absolute, clean local path a name stands for (relative names against the current folder);
// a name with a scheme is returned as it is, for the caller to refuse.
QString LocalPathOf(const QString& name);

// What the user is told about a name with a scheme.
QString SchemeRefusalOf(const QString& name);
