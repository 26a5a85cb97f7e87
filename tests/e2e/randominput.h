#pragma once

#include "platform/uiservices.h"
#include "support/fakeui.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <mutex>
#include <random>

class CMainDialog;
class QWidget;
class QWindow;

// Every action and answer of a run, one line each, written through at once so that the lines
// before a crash are on disk.
class CActionTrail
{
public:
    explicit CActionTrail(const QString& path);
    ~CActionTrail();
    void Write(const QString& line);
    int Count() const { return m_nLines; }

private:
    std::FILE* m_pFile = nullptr;
    QElapsedTimer m_clock;
    int m_nLines = 0;
    std::mutex m_mutex;
};

// The fixtures a run's file dialogs choose from; projects are the ones the run saved.
struct CRandomFixtures
{
    QStringList m_pictures;
    QStringList m_music;
    QString m_strProjectFolder;
    QStringList m_folders;
};

// Answers every box and file dialog at random from the seed: a button the box offers, a few
// fixture files the filter takes or nothing (dismissed), a project name in the project folder.
// Once the run is closing it dismisses, declines saving and says yes to quitting.
class CRandomUi : public CFakeUi
{
public:
    CRandomUi(unsigned seed, CRandomFixtures fixtures, CActionTrail& trail);
    void SetClosing() { m_bClosing = true; }

protected:
    int AnswerBox(const CAsked& asked) override;
    QStringList AnswerOpen(const CDialogAsked& asked) override;
    QString AnswerSave(const CDialogAsked& asked) override;
    QString AnswerFolder(const CDialogAsked& asked) override;
    bool AnswerFont(CFontChoice& font) override;
    bool AnswerColor(uint32_t& colorRef) override;

private:
    int Pick(int n);
    std::mutex m_mutex;
    std::mt19937 m_rng;
    CRandomFixtures m_fixtures;
    CActionTrail& m_trail;
    bool m_bClosing = false;
};

// Random input as a user gives it, on the UI thread, through the window system's own entry (so
// modality and popups hold as for real input): clicks at random points of the visible windows
// and their controls, double and right clicks, drags, keys, Escape, closes, page tabs and menu
// commands. The next action is queued before one is done, so input goes on inside the modal
// dialogs an action opens. At the deadline it closes every window and the program.
class CRandomInput : public QObject
{
public:
    // `timeUp` is set once the time is up and the closing starts (the object goes with the dialog).
    CRandomInput(CMainDialog& dialog, unsigned seed, int milliseconds, CRandomUi& ui, CActionTrail& trail,
                 bool& timeUp);
    void Start();

private:
    void Tick();
    void Act();
    void Close();
    QWidget* TargetWindow();
    QWidget* RandomControl(QWidget* window);
    QPoint RandomPoint(QWidget* window);
    void Click(QWidget* window, QPoint at, Qt::MouseButton button, bool twice);
    void Drag(QWidget* window);
    void Key(QWidget* window);
    void PageTab();
    void MenuCommand();
    void ChooseFromPopup();
    QString Describe(QWidget* window, QPoint at) const;
    void Note(const QString& what);
    int Pick(int n);

    QPointer<CMainDialog> m_pDialog;
    std::mt19937 m_rng;
    int m_nMilliseconds;
    CRandomUi& m_ui;
    CActionTrail& m_trail;
    QElapsedTimer m_clock;
    QElapsedTimer m_closeClock;
    bool m_bClosing = false;
    bool& m_bTimeUp;
    int m_nActions = 0;
    qint64 m_nLastCloseMs = -1;
};
