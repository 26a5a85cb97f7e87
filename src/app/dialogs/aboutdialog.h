#pragma once

#include <QDialog>

class CHyperlinkStatic;
class QLabel;

// The about box: product name with the version from the settings store, a notice, and the home
// link when the store names one.
class CAboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent = nullptr);

    QLabel* ProductLabel() const { return m_pProduct; }
    CHyperlinkStatic* HomeLink() const { return m_pLink; }

private:
    QLabel* m_pProduct = nullptr;
    QLabel* m_pNotice = nullptr;
    CHyperlinkStatic* m_pLink = nullptr;
};
