#pragma once

#include <QString>

// The picture's title: the name after the last separator with 4 characters deleted from its first
// '.' (IMG_0001.JPG -> IMG_0001, beach.jpeg -> beachg). Edited copies already named in project files
// follow this rule, so it stays as it is.
QString GetPictureTitle(const QString& path);
// True when a file in the working folder's temp folder has the title (case matters).
bool EditedPictureExists(const QString& title);
