/*
 * Keeps one program-wide skin state and skins a window by setting its style sheet and noting the
 * object's name in a dynamic property. An application-wide event filter gives dialogs the default
 * object on their Show event, unless those properties show that they were named or excluded. The
 * filter needs both SkinInitialise and the application object, so SkinSetDefaultDialogSkin tries
 * again to install it. A sheet is looked up when it is applied, so loading another file does not
 * restyle windows already skinned.
 */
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
    explicit CDefaultDialogSkinner(const QString* defaultName) : m_pDefault(defaultName) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_pDefault->isEmpty()) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow() && !dialog->property(kExcludedProperty).toBool() &&
                !dialog->property(kObjectProperty).isValid())
                ApplyObject(dialog, *m_pDefault);
        }
        // The base class returns false, so the event still reaches the dialog.
        return QObject::eventFilter(watched, event);
    }

private:
    // Points into SkinState, so a changed default name takes effect without a new filter.
    const QString* m_pDefault;
};

struct SkinState
{
    CSkinFile file;
    // Becomes null when qApp, the filter's parent, deletes it, so SkinShutdown cannot delete it a
    // second time.
    QPointer<CDefaultDialogSkinner> skinner;
    QString defaultDialog;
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
    // A page is a plain widget: without this it would show its parent's background through.
    window->setAttribute(Qt::WA_StyledBackground, true);
    window->setStyleSheet(State().file.StyleFor(objectName));
}

// The filter needs the application object; it is made as soon as both exist.
void EnsureSkinner()
{
    SkinState& state = State();
    if (!state.initialised || state.skinner || !qApp) return;
    state.skinner = new CDefaultDialogSkinner(&state.defaultDialog);
    state.skinner->setParent(qApp);
    qApp->installEventFilter(state.skinner);
}

} // namespace

void SkinInitialise()
{
    State().initialised = true;
    EnsureSkinner();
}

bool SkinLoadFile(const QString& path)
{
    return State().file.Load(path);
}

void SkinSetDefaultDialogSkin(const QString& objectName)
{
    State().defaultDialog = objectName;
    EnsureSkinner();
}

void SkinSetWindowSkin(QWidget* window, const QString& objectName)
{
    if (window) ApplyObject(window, objectName);
}

void SkinExcludeWindow(QWidget* window)
{
    if (!window) return;
    window->setProperty(kExcludedProperty, true);
    // An invalid QVariant removes the dynamic property, so SkinObjectOf returns an empty name
    // again.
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
    state.defaultDialog.clear();
    state.initialised = false;
}
