#pragma once

#include "widgets/pagetab.h"

#include <QDialog>

class CProjectDocument;
class CPageTabCtrl;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Page "Normal": the working folder and the aspect ratio.
class CSettingsNormalPage : public CTabPageDialog
{
    Q_OBJECT
public:
    CSettingsNormalPage(CProjectDocument& doc, QWidget* parent);

    QLineEdit* FolderEdit() const { return m_pFolder; }
    QRadioButton* Aspect43() const { return m_pAspect43; }
    QRadioButton* Aspect169() const { return m_pAspect169; }

private:
    void Browse();

    QLineEdit* m_pFolder = nullptr;
    QPushButton* m_pBrowse = nullptr;
    QRadioButton* m_pAspect43 = nullptr;
    QRadioButton* m_pAspect169 = nullptr;
};

// Page "Option": default times and the random and looping choices.
class CSettingsOptionPage : public CTabPageDialog
{
    Q_OBJECT
public:
    CSettingsOptionPage(CProjectDocument& doc, QWidget* parent);

    QComboBox* TransitionTime() const { return m_pTransitionTime; }
    QComboBox* StillTime() const { return m_pStillTime; }
    QCheckBox* RandomTransition() const { return m_pRandomTransition; }
    QCheckBox* RandomImageEffect() const { return m_pRandomImageEffect; }
    QCheckBox* LoopAudio() const { return m_pLoopAudio; }

private:
    QComboBox* m_pTransitionTime = nullptr;
    QComboBox* m_pStillTime = nullptr;
    QCheckBox* m_pRandomTransition = nullptr;
    QCheckBox* m_pRandomImageEffect = nullptr;
    QCheckBox* m_pLoopAudio = nullptr;
};

// The preferences that shape every picture. Save writes them into the project document, applies
// them to every picture and writes the preference file; Cancel changes nothing.
class CSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CSettingsDialog(CProjectDocument& doc, QWidget* parent = nullptr);

    // False, with nothing saved, when the working folder typed cannot be used (the user is told
    // why and the dialog stays open).
    bool Save();

    CPageTabCtrl* Tabs() const { return m_pTabs; }
    CSettingsNormalPage* NormalPage() const { return m_pNormal; }
    CSettingsOptionPage* OptionPage() const { return m_pOption; }
    QPushButton* SaveButton() const { return m_pSave; }
    QPushButton* CancelButton() const { return m_pCancel; }

private:
    bool SaveFolder();
    void SaveAspect();
    // The values the pictures take from the defaults that differ in the dialog, as the question
    // names them.
    QStringList ChangedPictureDefaults() const;
    void SaveChoices();
    void SetDefaultTimes(int stillTime, int transitionTime);
    bool AskApplyToAllPictures(const QStringList& changed) const;
    void ApplyToAllPictures(int oldStill, int oldTransition);

    CProjectDocument& m_doc;
    CPageTabCtrl* m_pTabs = nullptr;
    CSettingsOptionPage* m_pOption = nullptr;
    CSettingsNormalPage* m_pNormal = nullptr;
    QPushButton* m_pSave = nullptr;
    QPushButton* m_pCancel = nullptr;
};
