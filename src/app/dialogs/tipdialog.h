#pragma once

#include <QDialog>
#include <QFile>
#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;

// The tip of the day: one tip of "Tips.txt" in the program folder per showing, its place in the
// file kept in the settings store (section "Tip") so that every start moves on by one tip.
class CTipOfTodayDialog : public QDialog
{
    Q_OBJECT
public:
    // Reads the next tip at once; the caller shows the dialog only when the user wants tips.
    explicit CTipOfTodayDialog(QWidget* parent = nullptr, const QString& programFolder = QString());
    // Stores the read position of an open tips file.
    ~CTipOfTodayDialog() override;

    void GetNextTip();

    const QString& GetTipText() const { return m_strTip; }
    const QString& GetHeader() const { return m_strHeader; }
    const QString& GetFooter() const { return m_strFooter; }
    int GetHelpId() const { return m_nHelpId; }
    bool IsTipsFileOpen() const { return m_file.isOpen(); }

    void accept() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void CreateControls();
    void UpdateControls();
    void ShowMissingTips();
    bool ReadLine(QByteArray& line);
    bool SeekTo(qint64 offset);

    bool m_bStartup = false;
    QString m_strTip;
    QString m_strHeader;
    QString m_strFooter;
    int m_nHelpId = 0;
    QFile m_file;

    QLabel* m_pFrame = nullptr;
    QLabel* m_pBulb = nullptr;
    QLabel* m_pTip = nullptr;
    QLabel* m_pHeaderLabel = nullptr;
    QLabel* m_pFooterLabel = nullptr;
    QCheckBox* m_pStartup = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pClose = nullptr;
};
