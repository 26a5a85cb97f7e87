/*
 * Feeds a Qt program seeded random mouse and key input, answers the boxes and dialogs it opens,
 * and notes both in one timed trail. Start sets off Tick, which keeps re-queuing itself and lets
 * Act roll one action against a visible window. The answers come from a second generator behind a
 * mutex, because the dialogs ask while an action may still be under way. At the deadline Tick
 * switches both sides to closing and hands over to Close, which repeats until the main window is
 * no longer visible.
 */
#include "randominput.h"

#include "app/mainwindow/maindialog.h"
#include "resourceids.h"
#include "widgets/gridswitchbutton.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <array>

// Opened for appending, so the rounds of a run, each in a process of its own, add to one trail. If
// the file can't be opened the pointer stays null and Write still works.
CActionTrail::CActionTrail(const QString& path)
    : m_pFile(std::fopen(QFile::encodeName(path).constData(), "a"))
{
    // Times in the trail count from here, so they begin near zero again in each round.
    m_clock.start();
}

CActionTrail::~CActionTrail()
{
    // fclose must not be given a null pointer.
    if (m_pFile) std::fclose(m_pFile);
}

void CActionTrail::Write(const QString& line)
{
    std::lock_guard lock(m_mutex);
    // Counted before the file check, so Count() also includes lines that had no file to go to.
    ++m_nLines;
    if (!m_pFile) return;
    // 12345 ms is written as 12.345, padded on the left to eight characters so that the lines stay
    // aligned.
    std::fprintf(m_pFile, "%8.3f %s\n", m_clock.elapsed() / 1000.0, line.toUtf8().constData());
    std::fflush(m_pFile);
}

namespace {

// Keeps one entry on one trail line: a line feed inside a message becomes a visible \n, since
// LastLines later splits the trail at line feeds. The cut to 60 characters comes first, so the
// result can be slightly longer.
QString Quote(const QString& text)
{
    QString one = text.left(60);
    one.replace('\n', QStringLiteral("\\n"));
    return QLatin1Char('"') + one + QLatin1Char('"');
}

// The extensions a file dialog's filter offers ("Pictures (*.jpg;*.png)|..." or Qt's form).
QStringList FilterExtensions(const QString& filter)
{
    QStringList extensions;
    // "Pictures (*.jpg;*.png)" gives jpg and png. "*.*" gives nothing, because the star is not in
    // the class, so such a filter matches no candidate file in AnswerOpen.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9]+)"));
    for (auto it = pattern.globalMatch(filter); it.hasNext();)
        extensions << it.next().captured(1).toLower();
    return extensions;
}

// Gives for example QLabel#title, or just the class when the object has no name. Null gives "-",
// which callers rely on for a point with no child under it or a window without focus. The class is
// the nearest one with a meta object.
QString Name(const QObject* object)
{
    if (!object) return QStringLiteral("-");
    QString name = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty()) name += QLatin1Char('#') + object->objectName();
    return name;
}

} // namespace

// RunChild gives the same seed to CRandomInput. The XOR starts this generator elsewhere, so the
// answers don't follow the same sequence as the input.
CRandomUi::CRandomUi(unsigned seed, CRandomFixtures fixtures, CActionTrail& trail)
    : m_rng(seed ^ 0x5bd1e995u), m_fixtures(std::move(fixtures)), m_trail(trail)
{
}

// Returns 0 to n - 1. Unlike CRandomInput::Pick it needs n >= 1, so callers test a list for being
// empty first, and they hold m_mutex because the generator is shared.
int CRandomUi::Pick(int n)
{
    return std::uniform_int_distribution<int>(0, n - 1)(m_rng);
}

int CRandomUi::AnswerBox(const CAsked& asked)
{
    const int buttons = asked.m_nButtons;
    std::lock_guard lock(m_mutex);
    std::vector<int> offered;
    switch (buttons) {
    case kMbOkCancel:
        offered = {kIdOk, kIdCancel};
        break;
    case kMbYesNoCancel:
        offered = {kIdYes, kIdNo, kIdCancel};
        break;
    case kMbYesNo:
        offered = {kIdYes, kIdNo};
        break;
    default:
        // A button set not listed above is answered as a box with OK alone.
        offered = {kIdOk};
    }
    // Drawn even while closing, when the result is replaced below.
    int answer = offered[size_t(Pick(int(offered.size())))];
    // Closing: yes to quit or stop, no to saving, OK to the rest.
    if (m_bClosing) {
        // While closing, chance is out: an OK/Cancel box gets OK, the first one offered. "Save the
        // changes?" with Yes/No gets No, and a Yes/No box whose text lacks "save" gets Yes. Only
        // the text is searched, not the caption.
        const bool question = buttons == kMbYesNoCancel || buttons == kMbYesNo;
        answer = !question                                                              ? offered.front()
                 : asked.m_strText.contains(QLatin1String("save"), Qt::CaseInsensitive) ? kIdNo
                                                                                        : kIdYes;
    }
    // Indexed by the button's id, so OK is at 1, Cancel at 2, Yes at 6 and No at 7. A new button
    // needs its name at its own index.
    static const char* names[] = {"", "OK", "Cancel", "", "", "", "Yes", "No"};
    m_trail.Write(QStringLiteral("ui box %1 %2 -> %3")
                      .arg(Quote(asked.m_strCaption), Quote(asked.m_strText), names[answer]));
    return answer;
}

// Only files whose suffix the filter names become candidates, compared in lower case on both
// sides. An empty result stands for a dismissed dialog.
QStringList CRandomUi::AnswerOpen(const CDialogAsked& asked)
{
    std::lock_guard lock(m_mutex);
    const QStringList extensions = FilterExtensions(asked.m_strFilter);
    QStringList candidates;
    for (const QStringList* list : {&m_fixtures.m_pictures, &m_fixtures.m_music})
        for (const QString& file : *list)
            if (extensions.contains(QFileInfo(file).suffix().toLower())) candidates << file;
    // Listed afresh on each call, so projects saved earlier, in this round or a previous one, can
    // be opened again.
    for (const QFileInfo& saved : QDir(m_fixtures.m_strProjectFolder).entryInfoList(QDir::Files))
        if (extensions.contains(saved.suffix().toLower())) candidates << saved.absoluteFilePath();
    QStringList chosen;
    // Three out of four times something is chosen. The empty test must come before the draws on
    // the list size, as Pick(0) is not allowed.
    if (!m_bClosing && !candidates.isEmpty() && Pick(4) != 0) {
        // Drawn with repeats: a count of 4 that hits files a, b, a, c ends as three after the
        // duplicates are removed. At least one file is left.
        const int count = asked.m_bMultiple ? 1 + Pick(int(candidates.size())) : 1;
        for (int i = 0; i < count; ++i)
            chosen << candidates[Pick(int(candidates.size()))];
        chosen.removeDuplicates();
    }
    m_trail.Write(QStringLiteral("ui open in %1 %2 -> %3")
                      .arg(Quote(asked.m_strFolder), Quote(asked.m_strFilter.left(40)),
                           chosen.isEmpty() ? QStringLiteral("dismissed") : chosen.join(QLatin1Char(' '))));
    return chosen;
}

QString CRandomUi::AnswerSave(const CDialogAsked& asked)
{
    std::lock_guard lock(m_mutex);
    QString chosen;
    if (!m_bClosing && Pick(4) != 0) {
        // Just four names, project0 to project3, so later saves soon meet a file that already
        // exists.
        chosen = QDir(m_fixtures.m_strProjectFolder).filePath(QStringLiteral("project%1").arg(Pick(4)));
        const QStringList extensions = FilterExtensions(asked.m_strFilter);
        // Half the time the name goes back without an extension, which leaves that case to the
        // program. Otherwise the filter's first one is added.
        if (Pick(2) && !extensions.isEmpty()) chosen += QLatin1Char('.') + extensions.first();
    }
    m_trail.Write(
        QStringLiteral("ui save in %1 -> %2")
            .arg(Quote(asked.m_strFolder), chosen.isEmpty() ? QStringLiteral("dismissed") : chosen));
    return chosen;
}

QString CRandomUi::AnswerFolder(const CDialogAsked& asked)
{
    std::lock_guard lock(m_mutex);
    QString chosen;
    // Two out of three times one of the fixture folders, else an empty string for dismissed. The
    // list is tested before Pick sees its size.
    if (!m_bClosing && !m_fixtures.m_folders.isEmpty() && Pick(3) != 0)
        chosen = m_fixtures.m_folders[Pick(int(m_fixtures.m_folders.size()))];
    m_trail.Write(
        QStringLiteral("ui folder from %1 -> %2")
            .arg(Quote(asked.m_strFolder), chosen.isEmpty() ? QStringLiteral("dismissed") : chosen));
    return chosen;
}

// The caller's font is changed only when the answer is true; a dismissed dialog leaves it as it
// was.
bool CRandomUi::AnswerFont(CFontChoice& font)
{
    std::lock_guard lock(m_mutex);
    const bool ok = !m_bClosing && Pick(2);
    if (ok) {
        static const std::array<const char*, 3> faces = {"DejaVu Sans", "Liberation Serif", "Tahoma"};
        font.face = QString::fromLatin1(faces[size_t(Pick(3))]);
        // Heights run from -6 to -65.
        font.height = -(6 + Pick(60));
        font.weight = Pick(2) ? 700 : 400;
        font.italic = Pick(2);
        font.underline = Pick(2);
    }
    m_trail.Write(QStringLiteral("ui font -> %1")
                      .arg(ok ? font.face + QString::number(font.height) : QStringLiteral("dismissed")));
    return ok;
}

bool CRandomUi::AnswerColor(uint32_t& colorRef)
{
    std::lock_guard lock(m_mutex);
    const bool ok = !m_bClosing && Pick(2);
    // 1 << 24 covers 0 to 0xFFFFFF, so the top byte stays zero. When dismissed, colorRef keeps its
    // old value.
    if (ok) colorRef = uint32_t(Pick(1 << 24));
    m_trail.Write(QStringLiteral("ui colour -> %1")
                      .arg(ok ? QString::number(colorRef, 16) : QStringLiteral("dismissed")));
    return ok;
}

// As a child of the dialog this object is deleted with it, and the timers that name it as context
// then no longer fire. ui, trail and timeUp are kept by reference and must outlive the dialog.
CRandomInput::CRandomInput(CMainDialog& dialog, unsigned seed, int milliseconds, CRandomUi& ui,
                           CActionTrail& trail, bool& timeUp)
    : QObject(&dialog), m_pDialog(&dialog), m_rng(seed), m_nMilliseconds(milliseconds), m_ui(ui),
      m_trail(trail), m_bTimeUp(timeUp)
{
}

// For n of 1 or less it returns 0 without drawing, so RandomPoint also works on a widget with no
// width or height. An empty list must still be caught before it is indexed.
int CRandomInput::Pick(int n)
{
    return n <= 1 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(m_rng);
}

void CRandomInput::Start()
{
    // The deadline counts from here, including the 300 ms before the first action.
    m_clock.start();
    QTimer::singleShot(300, this, [this] { Tick(); });
}

void CRandomInput::Note(const QString& what)
{
    // The text goes in last, so a percent sign in a window title is not taken for a place marker.
    // RunParent counts actions by the " #" this leaves in the trail.
    m_trail.Write(QStringLiteral("#%1 %2").arg(++m_nActions).arg(what));
}

void CRandomInput::Tick()
{
    if (!m_pDialog || m_bClosing) return;
    if (m_clock.elapsed() >= m_nMilliseconds) {
        // The caller's flag outlives this object; RunChild reads it at the end to tell a round
        // that ran its full time from one the input closed.
        m_bClosing = m_bTimeUp = true;
        // Must come before Close(), whose requests can bring up questions at once.
        m_ui.SetClosing();
        m_closeClock.start();
        Note(QStringLiteral("time is up: closing"));
        Close();
        return;
    }
    // Queued first: an action that opens a modal dialog returns only when it closes.
    QTimer::singleShot(15 + Pick(90), this, [this] { Tick(); });
    // The next Tick is due in 15 to 104 ms, but runs inside this call only if the action enters an
    // event loop.
    Act();
}

void CRandomInput::Act()
{
    QWidget* window = TargetWindow();
    if (!window) return;
    // One roll decides the action, and the bounds below are running totals: 28 in 100 plain
    // clicks, 24 on controls, 6 double, 6 right, 15 keys, 4 Escape, 6 tabs, 5 menus, 3 drags, 2
    // hovers, 1 close. On the main window three of four Escape or close rolls are redrawn from 0
    // to 78, which leaves Escape about 1 in 100 and close 1 in 400.
    int roll = Pick(100);
    // Escape and close on the main window end the round more often than a user would.
    if (window == m_pDialog && ((roll >= 79 && roll < 83) || roll == 99) && Pick(4)) roll = Pick(79);
    if (roll < 28) return Click(window, RandomPoint(window), Qt::LeftButton, false);
    if (roll < 52) {
        QWidget* control = RandomControl(window);
        // The event is sent to the top-level window, so a point inside a control has to be turned
        // into window coordinates.
        const QPoint at = control ? control->mapTo(window, RandomPoint(control)) : RandomPoint(window);
        return Click(window, at, Qt::LeftButton, false);
    }
    if (roll < 58) {
        QWidget* control = RandomControl(window);
        return Click(window, control ? control->mapTo(window, RandomPoint(control)) : RandomPoint(window),
                     Qt::LeftButton, true);
    }
    if (roll < 64) return Click(window, RandomPoint(window), Qt::RightButton, false);
    if (roll < 79) return Key(window);
    if (roll < 83) {
        Note(QStringLiteral("Escape on %1").arg(Name(window)));
        if (QWindow* w = window->windowHandle()) QTest::keyClick(w, Qt::Key_Escape);
        return;
    }
    if (roll < 89) return PageTab();
    if (roll < 94) return MenuCommand();
    if (roll < 97) return Drag(window);
    if (roll < 99) {
        const QPoint at = RandomPoint(window);
        Note(QStringLiteral("hover %1").arg(Describe(window, at)));
        if (QWindow* w = window->windowHandle()) QTest::mouseMove(w, at);
        return;
    }
    Note(QStringLiteral("close %1").arg(Name(window)));
    // close() only asks; the window may refuse. It may also be deleted as a result, so it is not
    // touched afterwards.
    window->close();
}

// Mostly the window that takes input now (the popup, else the modal dialog); sometimes any
// visible window, where the input is refused as it would be for a user.
QWidget* CRandomInput::TargetWindow()
{
    QWidgetList visible;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowHandle() && w->width() > 1 && w->height() > 1) visible << w;
    if (visible.isEmpty()) return nullptr;
    // Eight times in ten the popup or modal dialog is preferred. With neither open this falls
    // through to the random choice, which may also land on one of them.
    if (Pick(10) < 8) {
        if (QWidget* popup = QApplication::activePopupWidget()) return popup;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) return modal;
    }
    return visible[Pick(int(visible.size()))];
}

QWidget* CRandomInput::RandomControl(QWidget* window)
{
    // findChildren also goes into child dialogs, which are windows of their own. The window() test
    // drops their widgets, since a point in them could not be mapped to this window.
    QWidgetList controls;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->window() == window && w->isVisible() && w->isEnabled() && w->width() > 0 && w->height() > 0)
            controls << w;
    return controls.isEmpty() ? nullptr : controls[Pick(int(controls.size()))];
}

QPoint CRandomInput::RandomPoint(QWidget* window)
{
    return QPoint(Pick(window->width()), Pick(window->height()));
}

// Gives for example: QDialog "Options" (12,40) on QLabel#title. childAt finds the innermost
// visible child, and bare window area shows as "-".
QString CRandomInput::Describe(QWidget* window, QPoint at) const
{
    QString text = Name(window);
    if (!window->windowTitle().isEmpty()) text += QLatin1Char(' ') + Quote(window->windowTitle());
    return text + QStringLiteral(" (%1,%2) on %3").arg(at.x()).arg(at.y()).arg(Name(window->childAt(at)));
}

void CRandomInput::Click(QWidget* window, QPoint at, Qt::MouseButton button, bool twice)
{
    QWindow* w = window->windowHandle();
    if (!w) return;
    const char* kind = twice ? "double click" : button == Qt::RightButton ? "right click" : "click";
    // Noted before the click, so that the last line names the action if the click crashes the
    // program or stays inside a modal dialog.
    Note(QStringLiteral("%1 %2").arg(QLatin1String(kind), Describe(window, at)));
    if (twice)
        QTest::mouseDClick(w, button, {}, at);
    else
        QTest::mouseClick(w, button, {}, at);
}

void CRandomInput::Drag(QWidget* window)
{
    // The press and the moves run the program's handlers, which may destroy the window. The
    // QPointer turns null then, and it is tested before each further event.
    QPointer<QWindow> w = window->windowHandle();
    if (!w) return;
    QWidget* control = RandomControl(window);
    const QPoint from = control ? control->mapTo(window, RandomPoint(control)) : RandomPoint(window);
    const QPoint to = RandomPoint(window);
    Note(QStringLiteral("drag %1 to (%2,%3)").arg(Describe(window, from)).arg(to.x()).arg(to.y()));
    QTest::mousePress(w, Qt::LeftButton, {}, from);
    // Moves in quarters of the way: from (10,10) to (50,30) it passes (20,15), (30,20) and (40,25)
    // and ends exactly on the target.
    for (int step = 1; step <= 4 && w; ++step)
        QTest::mouseMove(w, from + (to - from) * step / 4);
    if (w) QTest::mouseRelease(w, Qt::LeftButton, {}, to);
}

void CRandomInput::Key(QWidget* window)
{
    struct CKey
    {
        Qt::Key m_key;
        Qt::KeyboardModifiers m_modifiers;
    };
    // Each entry is equally likely. Backtab carries Shift because that is how Shift+Tab arrives.
    // The array size must follow the list, or empty entries would be drawn.
    static const std::array<CKey, 24> keys = {{
        {Qt::Key_Return, {}},
        {Qt::Key_Tab, {}},
        {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Space, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Left, {}},
        {Qt::Key_Right, {}},
        {Qt::Key_Home, {}},
        {Qt::Key_End, {}},
        {Qt::Key_PageUp, {}},
        {Qt::Key_PageDown, {}},
        {Qt::Key_Delete, {}},
        {Qt::Key_Backspace, {}},
        {Qt::Key_F1, {}},
        {Qt::Key_F2, {}},
        {Qt::Key_A, {}},
        {Qt::Key_Z, Qt::ShiftModifier},
        {Qt::Key_5, {}},
        {Qt::Key_0, {}},
        {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},
    }};
    const CKey& key = keys[size_t(Pick(int(keys.size())))];
    QWindow* w = window->windowHandle();
    if (!w) return;
    Note(QStringLiteral("key %1 on %2 focus %3")
             .arg(QKeySequence(key.m_key | key.m_modifiers).toString(), Name(window),
                  Name(window->focusWidget())));
    QTest::keyClick(w, key.m_key, key.m_modifiers);
}

void CRandomInput::PageTab()
{
    // Works on the main window whatever window Act picked, also while a dialog lies over it.
    if (!m_pDialog || !m_pDialog->isVisible()) return;
    QWidget* bar = &m_pDialog->PageBar();
    const int cell = Pick(CGridSwitchButton::kCellsPerRow);
    const int width = bar->width() / CGridSwitchButton::kCellsPerRow;
    // The middle of the cell: with cells 100 pixels wide, cell 2 is clicked at x = 250, away from
    // the borders between cells.
    const QPoint at = bar->mapTo(m_pDialog, QPoint(cell * width + width / 2, bar->height() / 2));
    Note(QStringLiteral("page tab %1").arg(cell));
    if (QWindow* w = m_pDialog->windowHandle()) QTest::mouseClick(w, Qt::LeftButton, {}, at);
}

void CRandomInput::MenuCommand()
{
    if (!m_pDialog || !m_pDialog->isVisible()) return;
    const int id = Pick(2) ? IDC_MAIN_PROJECT : IDC_MAIN_HELP;
    // The buttons are found by object name, which is their resource id as decimal text.
    QWidget* button = m_pDialog->findChild<QWidget*>(QString::number(id));
    if (!button || !button->isVisible()) return;
    Note(QStringLiteral("menu %1").arg(id == IDC_MAIN_PROJECT ? "Project" : "Help"));
    if (QWindow* w = m_pDialog->windowHandle())
        QTest::mouseClick(w, Qt::LeftButton, {}, button->mapTo(m_pDialog, button->rect().center()));
    // The choice follows 50 to 199 ms later and takes whatever menu is active by then.
    QTimer::singleShot(50 + Pick(150), this, [this] { ChooseFromPopup(); });
}

void CRandomInput::ChooseFromPopup()
{
    // Null when no popup is open or when it is something else, such as a combo box list; then
    // nothing is chosen.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || m_bClosing) return;
    QList<QAction*> actions;
    for (QAction* action : menu->actions())
        if (action->isEnabled() && action->isVisible() && !action->isSeparator()) actions << action;
    if (actions.isEmpty()) return;
    QAction* action = actions[Pick(int(actions.size()))];
    Note(QStringLiteral("menu command %1").arg(Quote(action->text())));
    // actionGeometry is relative to the menu, which is also the window that gets the click.
    if (QWindow* w = menu->windowHandle())
        QTest::mouseClick(w, Qt::LeftButton, {}, menu->actionGeometry(action).center());
}

// Closes what is open from the top down, then the main window through its own questions (now
// answered to quit); a main window that has not closed 30 s later is ended directly.
void CRandomInput::Close()
{
    if (!m_pDialog || !m_pDialog->isVisible()) return;
    // Queued before anything is closed, because reject() may sit in a question while its event
    // loop runs the next pass. Each pass closes one thing at most, and the chain ends once the
    // main window is hidden.
    QTimer::singleShot(200, this, [this] { Close(); });
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    // The main dialog can itself be the active modal widget; it must go through the timed request
    // below instead.
    if (modal && modal != m_pDialog) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    if (m_closeClock.elapsed() > 30000) {
        m_trail.Write(QStringLiteral("the main window did not close in 30 s: ended directly"));
        m_pDialog->done(IDCANCEL);
        return;
    }
    // Asked again every 2 s: a close may wait for a run to end.
    if (m_closeClock.elapsed() - m_nLastCloseMs < 2000 && m_nLastCloseMs >= 0) return;
    // Stored before reject(), so passes that run inside its questions see a recent request and
    // don't ask again. The initial -1 lets the first request through at once; after one at 400 ms,
    // the next comes at about 2400 ms.
    m_nLastCloseMs = m_closeClock.elapsed();
    m_pDialog->reject();
}
