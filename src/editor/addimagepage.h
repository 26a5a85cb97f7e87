#pragma once

#include "editor/editorpage.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;

// The decoration categories, in the combo box's order; a category's folder is
// <program folder>/decorate_pics/<name>.
inline constexpr int kDecorationCategoryCount = 5;
extern const char* const DecorationCategoryTable[kDecorationCategoryCount];
inline constexpr int kDecorationTableSize = 30;
// The first three decoration files found per category; entries stay for the run of the program.
extern QString DecorationFileTable[kDecorationCategoryCount][kDecorationTableSize];

// "AddImage": decoration pictures by category, shown as 70 x 70 thumbnails, added to the canvas.
class CAddImagePage : public CEditorPage
{
    Q_OBJECT
public:
    static constexpr int kThumbnailSize = 70;
    static constexpr int kShownPerCategory = 3;

    CAddImagePage(CModifyDialog* dialog, QWidget* parent);

    // Shows the "Animal" category.
    void OnInitDialog();
    // The folder's PNG files (the PNG extension exactly, after the first '.') into the found list;
    // the first three go into table[0..2].
    void CollectDecorationFiles(const QString& folder, QString* table);
    // Up to three thumbnails of the table, each labelled with its path; a path without a known
    // format or a picture that cannot be read ends the list there.
    void FillThumbnails(const QString* table);
    const QStringList& FoundFiles() const { return m_foundFiles; }
    QListWidget* List() const { return m_pList; }
    QComboBox* Categories() const { return m_pCategories; }

    void OnAddPics();
    void OnDelPics();
    void OnCategoryChange();

protected:
    bool OnCommand(int id, int code) override;

private:
    void ShowCategory(int category);

    QComboBox* m_pCategories = nullptr;
    QListWidget* m_pList = nullptr;
    QStringList m_foundFiles;
};

// A 70 x 70 thumbnail of the picture: white, the picture letterboxed, a light grey frame.
QImage DecorationThumbnail(const class CxImage& picture);
