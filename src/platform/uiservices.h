#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

// Every question, message and file dialog the non-widget layers need goes through this interface,
// so model and render code run headless and tests answer without blocking.
enum MessageBoxButtons : int
{
    kMbOk = 0,
    kMbOkCancel = 1,
    kMbYesNoCancel = 3,
    kMbYesNo = 4,
};
enum MessageBoxIcon : int
{
    kMbIconNone = 0,
    kMbIconError = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconWarning = 0x30,
    kMbIconInformation = 0x40,
};
enum MessageBoxResult : int
{
    kIdOk = 1,
    kIdCancel = 2,
    kIdYes = 6,
    kIdNo = 7,
};

// A font as the font dialog takes and gives it: the fields of the Windows font description.
struct CFontChoice
{
    QString face;
    int height = 0; // negative: character height in pixels; positive: cell height; 0 default
    int weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const CFontChoice&) const = default;
};

class IUiServices
{
public:
    virtual ~IUiServices() = default;
    virtual int MessageBox(const QString& text, const QString& caption, int buttons, int icon) = 0;
    // File dialogs: an empty result (or list) means cancelled.
    virtual QStringList GetOpenFileNames(const QString& title, const QString& folder, const QString& filter,
                                         bool multiple) = 0;
    // The save dialog asks nothing about an existing file: the caller, who knows the name it will
    // write (with the extension it adds), asks with AskReplaceFile.
    virtual QString GetSaveFileName(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString GetFolder(const QString& title, const QString& folder) = 0;
    // OK and Cancel; OK counts the seconds down and answers by itself when they run out.
    virtual int CountdownMessageBox(const QString& text, const QString& caption, int seconds)
    {
        (void)seconds;
        return MessageBox(text, caption, kMbOkCancel, kMbIconWarning);
    }
    // Ends an open box of this text as if `answer` was given: a question about something that has
    // since ended by itself. False when no such box is open. UI thread.
    virtual bool EndMessageBox(const QString& text, int answer)
    {
        (void)text;
        (void)answer;
        return false;
    }
    // Font and colour dialogs, opened on the value given; true with the choice on OK.
    virtual bool GetFont(CFontChoice& font)
    {
        (void)font;
        return false;
    }
    virtual bool GetColor(uint32_t& colorRef) // COLORREF 0x00BBGGRR
    {
        (void)colorRef;
        return false;
    }
};

// The one instance the program uses; null until the UI installs one (calls then answer OK/cancel).
IUiServices* UiServices();
void SetUiServices(std::shared_ptr<IUiServices> services);
// MessageBox through the installed services, kIdOk/kIdCancel when none is installed.
int ShowMessage(const QString& text, const QString& caption, int buttons = kMbOk, int icon = kMbIconNone);
// EndMessageBox through the installed services; false when none is installed.
bool EndMessageBox(const QString& text, int answer);
// True when nothing is at path, or the user answers Yes to replacing it (the question names the
// file by its full path).
bool AskReplaceFile(const QString& path);
