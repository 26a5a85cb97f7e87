/*
 * Builds the about box once, in its constructor, from the globals that ReadRegistrySettings fills.
 * The texts are copied into the labels there, so the settings must be read before the dialog is
 * created, and a later change does not show in an open box.
 */
#include "app/dialogs/aboutdialog.h"

#include "app/appsettings.h"
#include "messages/messagewindow.h"
#include "resourceids.h"
#include "skin/skinlibrary.h"
#include "widgets/dialogunits.h"
#include "widgets/hyperlink.h"
#include "widgets/placecontrol.h"

#include <QLabel>
#include <QPushButton>

CAboutDialog::CAboutDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Tavin Morvane"));
    setObjectName(ControlObjectName(IDD_ABOUT));
    setFont(DialogFont());
    setFixedSize(DialogUnitsToPixels(QSize(235, 83)));
    m_pProduct = new QLabel(QStringLiteral("Tavin Morvane") + QLatin1Char(' ') + g_ProductVersion, this);
    PlaceControl(m_pProduct, IDC_ABOUT_PRODUCT, {12, 10, 210, 10});
    m_pNotice = new QLabel(QStringLiteral("Turns your photographs into slide-show videos."), this);
    PlaceControl(m_pNotice, IDC_ABOUT_NOTICE, {12, 25, 210, 10});
    // The address serves as both text and target. The link is created even when it will be hidden,
    // so HomeLink() never returns null.
    m_pLink = new CHyperlinkStatic(this, g_HomeLink, g_HomeLink);
    PlaceControl(m_pLink, IDC_HOME_LINK, {12, 40, 210, 10});
    SkinExcludeWindow(m_pLink);
    m_pLink->SetUnderlineMode(1);
    // The program has no web site: without an address in the store there is nothing to link to.
    m_pLink->setVisible(!g_HomeLink.isEmpty());
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    PlaceControl(ok, IDOK, {178, 62, 50, 14});
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
