#pragma once

#include <QFont>
#include <QString>

// A QFont from the fields of a Windows font description. The height is the description's: negative
// is the character (em) height in pixels, positive the cell height (ascent + descent), 0 the default
// of 12 pixels. Weight 0 is normal (400). *created is false when the description cannot make a font:
// a face name over 31 characters, a height beyond 4096 pixels or a weight outside 0..1000.
QFont FontFromLogicalFont(const QString& face, int height, int weight, bool italic, bool underline,
                          bool* created = nullptr);
// The character height a font dialog's choice has, as a negative description height.
int LogicalHeightFromFont(const QFont& font);
