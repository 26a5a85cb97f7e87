#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct xcb_connection_t;

// Which window system this start can reach, found before the application object is made: Qt's
// window-system plug-ins abort the process (status 134, "reinstalling ... may fix this problem")
// when the display they are given cannot be opened. UI thread, once, before QApplication.
class CDisplayCheck
{
public:
    CDisplayCheck();
    ~CDisplayCheck();
    CDisplayCheck(const CDisplayCheck&) = delete;
    CDisplayCheck& operator=(const CDisplayCheck&) = delete;

    bool CanStart() const { return m_strProblem.isEmpty(); }
    // The line the terminal is told when the start cannot go on.
    const QString& Problem() const { return m_strProblem; }

    // Points Qt at the one window system that answered, when the user named none; call just
    // before QApplication is made and EndStart() just after.
    void BeginStart();
    // Gives the environment back to what the user set (programs the program starts inherit it) and
    // lets the X connection go: held until Qt has its own, as a server that has no client left
    // resets and refuses connections meanwhile (Xvfb, xvfb-run).
    void EndStart();

private:
    bool OpenX(QStringList& problems);
    static bool OpenWayland(bool platformNamed, QStringList& problems);

    xcb_connection_t* m_pX = nullptr;
    QByteArray m_platform; // what BeginStart sets; empty: Qt's own choice
    QString m_strProblem;
};
