#pragma once

#include <QString>

// The picture's title: the name after the last separator with 4 characters deleted from its first
// '.' (IMG_0001.JPG -> IMG_0001, beach.jpeg -> beachg). Edited copies already named in project files
// follow this rule, so it stays as it is.
QString GetPictureTitle(const QString& path);
// The functions below look in the project's working folder (none when it is empty).
// True when a file in the working folder's temp folder has the title (case matters): the edited
// copies of older projects, named after the title alone.
bool EditedPictureExists(const QString& workingFolder, const QString& title);
// The edited copy of the picture whose source is at path: in the working folder's temp folder,
// named after the title and the source's full path, so two sources of one file name (two cameras,
// two cards) never share a copy.
QString EditedCopyPath(const QString& workingFolder, const QString& sourcePath);
// True when the picture has an edited copy to replay its records for: its own, or one of an older
// project named after its title.
bool HasEditedCopy(const QString& workingFolder, const QString& sourcePath);
