#include "skin/skinlibrary.h"

#include "platform/apppath.h"
#include "skin/skinfile.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QVariant>

namespace {

constexpr const char* kObjectProperty = "tmSkinObject";
constexpr const char* kExcludedProperty = "tmSkinExcluded";

void ApplyObject(QWidget* window, const QString& objectName);

// Gives each dialog the default object when it is first shown, unless it was named or excluded.
class CDefaultDialogSkinner : public QObject
{
public:
    QString m_strDefault;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_strDefault.isEmpty()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && !dialog->property(kExcludedProperty).toBool() &&
                !dialog->property(kObjectProperty).isValid())
                ApplyObject(dialog, m_strDefault);
        }
        return QObject::eventFilter(watched, event);
    }
};

struct SkinState
{
    CSkinFile file;
    QPointer<CDefaultDialogSkinner> skinner;
    bool initialised = false;
};

SkinState& State()
{
    static SkinState state;
    return state;
}

void ApplyObject(QWidget* window, const QString& objectName)
{
    window->setProperty(kObjectProperty, objectName);
    window->setStyleSheet(State().file.StyleFor(objectName));
}

} // namespace

void SkinInitialise()
{
    SkinState& state = State();
    if (state.initialised) return;
    state.initialised = true;
    if (qApp && !state.skinner) {
        state.skinner = new CDefaultDialogSkinner;
        state.skinner->setParent(qApp);
        qApp->installEventFilter(state.skinner);
    }
}

bool SkinLoadFile(const QString& path)
{
    return State().file.Load(path);
}

void SkinSetDefaultDialogSkin(const QString& objectName)
{
    if (State().skinner) State().skinner->m_strDefault = objectName;
}

void SkinSetWindowSkin(QWidget* window, const QString& objectName)
{
    if (window) ApplyObject(window, objectName);
}

void SkinExcludeWindow(QWidget* window)
{
    if (!window) return;
    window->setProperty(kExcludedProperty, true);
    window->setProperty(kObjectProperty, QVariant());
    window->setStyleSheet(QString());
}

QString SkinFilePath(const QString& programFolder)
{
    return JoinPath(programFolder, QString::fromLatin1(kSkinFileName));
}

QString SkinObjectOf(const QWidget* window)
{
    return window ? window->property(kObjectProperty).toString() : QString();
}

const CSkinFile& LoadedSkin()
{
    return State().file;
}

void SkinShutdown()
{
    SkinState& state = State();
    if (state.skinner) {
        if (qApp) qApp->removeEventFilter(state.skinner);
        delete state.skinner;
    }
    state.file = CSkinFile();
    state.initialised = false;
}
