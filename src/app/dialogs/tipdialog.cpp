/*
 * Shows one tip at a time from Tips.txt and remembers where it stopped. The constructor builds the
 * controls, opens the file, restores the stored read position and loads one tip; the destructor
 * stores the position again, so the settings store carries the state from one dialog to the next.
 * Reading a tip only fills the text members, so UpdateControls has to run afterwards before the
 * labels show it. The white panel, the shadow strip and the bulb are drawn by paintEvent beneath
 * the labels, with two of the labels serving as position markers.
 */
#include "app/dialogs/tipdialog.h"

#include "app/appsettings.h"
#include "messages/messagewindow.h"
#include "platform/apppath.h"
#include "platform/uiservices.h"
#include "resourceids.h"
#include "widgets/bitmapresource.h"
#include "widgets/dialogunits.h"
#include "widgets/placecontrol.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <ctime>

namespace {

const QString kFilePosKey = QStringLiteral("Tip/FilePos");
const QString kTimeStampKey = QStringLiteral("Tip/TimeStamp");
const QString kDefaultHeader = QStringLiteral("Did you know...");
constexpr qint64 kLineBufferSize = 1000;

// The file's creation time in the ctime form, trailing white space removed. Where the file system
// keeps no creation time, the last change stands in: a replaced file changes both.
QString FileTimeStamp(const QFileInfo& info)
{
    const QDateTime created = info.birthTime().isValid() ? info.birthTime() : info.lastModified();
    // Whole seconds and local time are enough here, because the text is only compared for equality
    // with the stored stamp.
    const std::time_t seconds = created.toSecsSinceEpoch();
    return QString::fromLatin1(std::ctime(&seconds)).trimmed();
}

// Blank lines and lines starting with a semicolon are passed over. Leading white space has the
// same effect, so a tip has to start in the first column.
bool IsSkippedLine(const QByteArray& line)
{
    // Guards the at(0) below, which needs at least one byte.
    if (line.isEmpty()) return true;
    const char first = line.at(0);
    return first == '\t' || first == '\n' || first == ' ' || first == ';' || first == '\r';
}

QImage BulbWithShadowBackground(const QColor& shadow)
{
    QImage bulb = LoadBitmapResource(IDB_TIP_BULB);
    if (bulb.isNull()) return bulb;
    // Flood-fill the white that touches the corner, so the picture sits on the shadow strip.
    const QRgb white = 0xFFFFFFFF;
    // Without a white corner there is no background to replace, and the picture is returned as
    // loaded.
    if (bulb.pixel(0, 0) != white) return bulb;
    // An explicit stack takes the place of recursion, so a large white area cannot exhaust the
    // call stack.
    QList<QPoint> todo{{0, 0}};
    while (!todo.isEmpty()) {
        const QPoint p = todo.takeLast();
        // Neighbours are pushed unchecked, so the bounds test has to come before the pixel is
        // read. White areas inside the bulb that do not connect to the corner stay white.
        if (!bulb.rect().contains(p) || bulb.pixel(p) != white) continue;
        bulb.setPixel(p, shadow.rgb());
        todo << QPoint(p.x() + 1, p.y()) << QPoint(p.x() - 1, p.y()) << QPoint(p.x(), p.y() + 1)
             << QPoint(p.x(), p.y() - 1);
    }
    return bulb;
}

} // namespace

CTipOfTodayDialog::CTipOfTodayDialog(QWidget* parent, const QString& programFolder) : QDialog(parent)
{
    m_bStartup = g_ShowTipsAtStartup;
    CreateControls();
    QSettings settings = OpenAppSettings();
    qint64 offset = settings.value(kFilePosKey, 0).toLongLong();
    const QString folder = programFolder.isEmpty() ? ProgramFolder() : programFolder;
    m_file.setFileName(folder + QStringLiteral("/Tips.txt"));
    const QFileInfo info(m_file.fileName());
    // Only a regular file: a pipe or device would block the read.
    if (info.isFile() && m_file.open(QIODevice::ReadOnly)) {
        const QString stamp = FileTimeStamp(info);
        // A stored offset belongs to the file it was taken from. In a replaced file it could point
        // into the middle of a line, so reading restarts at 0.
        if (stamp != settings.value(kTimeStampKey).toString()) {
            settings.setValue(kTimeStampKey, stamp);
            offset = 0;
        }
        if (!SeekTo(offset)) {
            ShowMessage(QStringLiteral("Trouble reading the tips file"), QString(), kMbOk);
        } else {
            GetNextTip();
        }
    } else {
        ShowMissingTips();
    }
    UpdateControls();
}

// The position lies just behind the last line read, so the next dialog starts with the line after
// it. If the file never opened, the stored position is left as it was.
CTipOfTodayDialog::~CTipOfTodayDialog()
{
    if (!m_file.isOpen()) return;
    QSettings settings = OpenAppSettings();
    settings.setValue(kFilePosKey, m_file.pos());
    m_file.close();
}

void CTipOfTodayDialog::CreateControls()
{
    setWindowTitle(QStringLiteral("Tip of Today"));
    setObjectName(ControlObjectName(IDD_TIP_OF_TODAY));
    setFont(DialogFont());
    setFixedSize(DialogUnitsToPixels(QSize(231, 164)));
    m_pFrame = new QLabel(this);
    PlaceControl(m_pFrame, IDC_TIP_FRAME, {12, 11, 207, 123});
    m_pFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_pBulb = new QLabel(this);
    // Hidden because it shows nothing itself; paintEvent takes its place and width from this
    // label.
    PlaceControl(m_pBulb, IDC_TIP_BULB, {20, 17, 20, 20})->hide();
    m_pHeaderLabel = new QLabel(this);
    PlaceControl(m_pHeaderLabel, IDC_TIP_HEADER, {56, 20, 155, 12});
    QFont bold = DialogFont();
    bold.setBold(true);
    bold.setPointSize(10);
    m_pHeaderLabel->setFont(bold);
    m_pTip = new QLabel(this);
    PlaceControl(m_pTip, IDC_TIP_TEXT, {56, 38, 155, 72});
    m_pTip->setWordWrap(true);
    m_pTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pFooterLabel = new QLabel(this);
    PlaceControl(m_pFooterLabel, IDC_TIP_FOOTER, {56, 112, 155, 12});
    // The labels fill their own background, and that fill uses the Window colour, so it is set to
    // white to match the panel painted behind them.
    for (QLabel* label : {m_pHeaderLabel, m_pTip, m_pFooterLabel}) {
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::white);
        palette.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(palette);
    }
    m_pStartup = new QCheckBox(QStringLiteral("&Show Tips on StartUp"), this);
    PlaceControl(m_pStartup, IDC_TIP_STARTUP, {12, 143, 95, 14});
    m_pNext = new QPushButton(QStringLiteral("&Next Tip"), this);
    PlaceControl(m_pNext, IDC_TIP_NEXT, {113, 143, 50, 14});
    m_pClose = new QPushButton(QStringLiteral("&Close"), this);
    PlaceControl(m_pClose, IDOK, {169, 143, 50, 14});
    m_pClose->setDefault(true);
    connect(m_pNext, &QPushButton::clicked, this, [this] {
        GetNextTip();
        UpdateControls();
    });
    connect(m_pClose, &QPushButton::clicked, this, &QDialog::accept);
}

void CTipOfTodayDialog::UpdateControls()
{
    m_pHeaderLabel->setText(m_strHeader);
    m_pTip->setText(m_strTip);
    m_pFooterLabel->setText(m_strFooter);
    m_pStartup->setChecked(m_bStartup);
    // Without an open file GetNextTip returns at once, so the button is disabled.
    m_pNext->setEnabled(m_file.isOpen());
}

void CTipOfTodayDialog::ShowMissingTips()
{
    m_strHeader = QStringLiteral("Oops!");
    m_strTip = QStringLiteral("Tips file does not exist in the prescribed directory");
    m_strFooter.clear();
    m_nHelpId = 0;
}

bool CTipOfTodayDialog::SeekTo(qint64 offset)
{
    // An offset equal to the size is accepted: it is what remains after the last line was read,
    // and GetNextTip then wraps to the start. Anything larger is refused here because QFile::seek
    // can succeed beyond the end.
    return offset >= 0 && offset <= m_file.size() && m_file.seek(offset);
}

bool CTipOfTodayDialog::ReadLine(QByteArray& line)
{
    line = m_file.readLine(kLineBufferSize);
    // A blank line still holds its line feed, so an empty result means the end of the file or a
    // read error.
    if (line.isEmpty()) return false;
    if (line.endsWith("\r\n")) line.replace(line.size() - 2, 2, "\n");
    return true;
}

void CTipOfTodayDialog::GetNextTip()
{
    if (!m_file.isOpen()) return;
    QByteArray line;
    bool wrapped = false;
    for (;;) {
        if (!ReadLine(line)) {
            // A file without a single tip would wrap for ever: one pass from the start is enough.
            if (wrapped) {
                ShowMissingTips();
                return;
            }
            wrapped = true;
            if (!SeekTo(0)) {
                ShowMessage(QStringLiteral("Trouble reading the tips file"), QString(), kMbOk);
                return;
            }
            continue;
        }
        if (!IsSkippedLine(line)) break;
    }
    // Header, footer and help number are reset first, since a line may leave them out and the
    // previous tip's values would otherwise remain.
    m_strHeader = kDefaultHeader;
    m_strFooter.clear();
    m_nHelpId = 0;
    // Tab-separated fields: tip, header, footer, help number. "Save often", "Hint", "See help" and
    // "12" give that tip under the header "Hint" with help number 12; a line without tabs keeps
    // the default header.
    const QList<QByteArray> fields = line.split('\t');
    m_strTip = QString::fromUtf8(fields.value(0));
    if (fields.size() > 1 && !fields[1].isEmpty()) m_strHeader = QString::fromUtf8(fields[1]);
    if (fields.size() > 2) m_strFooter = QString::fromUtf8(fields[2]);
    if (fields.size() > 3) m_nHelpId = fields[3].trimmed().toInt();
}

// Reached through Close. Leaving with Escape goes through reject instead, so a changed check box
// is then not kept.
void CTipOfTodayDialog::accept()
{
    m_bStartup = m_pStartup->isChecked();
    g_ShowTipsAtStartup = m_bStartup;
    WriteTipDisplayFlag(m_bStartup);
    QDialog::accept();
}

void CTipOfTodayDialog::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    const QRect area = m_pFrame->geometry().adjusted(6, 6, -6, -6);
    // The order matters: white panel, then the strip over its left part, then the bulb on top.
    painter.fillRect(area, Qt::white);
    const QColor shadow = palette().color(QPalette::Dark);
    const QImage bulb = BulbWithShadowBackground(shadow);
    const QPoint bulbAt = m_pBulb->geometry().topLeft();
    // The strip ends at the bulb's right edge. With the bulb at x 30 and 32 pixels wide,
    // stripRight is 62; without a picture the marker label's width is used.
    const int stripRight = bulbAt.x() + (bulb.isNull() ? m_pBulb->width() : bulb.width());
    painter.fillRect(QRect(QPoint(area.left(), area.top()), QPoint(stripRight, area.bottom())), shadow);
    if (!bulb.isNull()) painter.drawImage(bulbAt, bulb);
}
