#include "model/projectfile.h"

#include "imagekit/imageformat.h"
#include "model/editrecord.h"
#include "model/picturerecord.h"
#include "model/projectdocument.h"
#include "model/tagdocument.h"
#include "platform/localpath.h"
#include "platform/textnum.h"

#include <algorithm>
#include <span>

namespace {

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

std::string Number(long long value)
{
    return std::to_string(value);
}

bool FindText(CTagDocument& doc, const char* name, QString& value)
{
    if (!doc.FindNext(name)) return false;
    value = QString::fromStdString(doc.GetText());
    return true;
}

bool FindNumber(CTagDocument& doc, const char* name, int& value)
{
    if (!doc.FindNext(name)) return false;
    value = Atoi(doc.GetText());
    return true;
}

// The fields as the children of the element just appended.
template <class Record>
void WriteChildren(CTagDocument& doc, std::span<const CStoredField<Record>> fields, const Record& record)
{
    doc.Enter();
    WriteFields(doc, fields, record);
    doc.Leave();
}

// The children of the element with the name.
int CountChildren(const CTagDocument& doc, int element, const char* name)
{
    int count = 0;
    for (int child = doc.Nodes()[element].firstChild; child; child = doc.Nodes()[child].nextSibling)
        count += doc.GetElementName(child) == name;
    return count;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Writing

std::string CProjectFileWriter::Build(const CProjectDocument& project)
{
    CTagDocument doc;
    CStoredPlaceholders stored;
    doc.AppendElement("vemudvd");
    doc.Enter();
    doc.AppendElement("Preference File", Utf8(project.m_paths.m_strPreferenceFile));
    doc.AppendElement("Working Path", Utf8(project.m_paths.m_strWorkingFolder));
    doc.AppendElement("Temp Path", Utf8(project.m_defaultSetting.m_strTempFolder));
    doc.AppendElement("OutPut Path", Utf8(project.m_defaultSetting.m_strOutputFolder));
    doc.AppendElement("vemuslideshows");
    doc.Enter();
    for (const auto& slideshow : project.m_slideshows)
        WriteSlideshow(doc, *slideshow, stored);
    doc.Leave();
    doc.AppendElement("vemuMenu");
    doc.Leave();
    std::string text = std::move(doc.m_text);
    // From the last one back, so that the offsets of those before stay right.
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
        const TagNode& node = doc.Nodes()[it->first];
        text.replace(size_t(node.startOpen), size_t(node.endClose - node.startOpen + 1), *it->second);
    }
    return text;
}

std::string CProjectFileWriter::PictureText(const CSlideImageItem& picture)
{
    CTagDocument doc;
    WritePicture(doc, picture);
    return doc.m_text;
}

void CProjectFileWriter::WriteSlideshow(CTagDocument& doc, const CSlideshow& slideshow,
                                        CStoredPlaceholders& stored)
{
    doc.AppendElement("slideshow");
    doc.Enter();
    doc.AppendElement("name", Utf8(slideshow.m_strName));
    doc.AppendElement("cover index", Number(slideshow.m_nCoverIndex));
    for (const auto& audio : slideshow.m_audioFiles) {
        doc.AppendElement("audio");
        doc.Enter();
        doc.AppendElement("originalFileName", Utf8(audio->m_strOriginalPath));
        doc.Leave();
    }
    for (const auto& picture : slideshow.m_images) {
        // A kept picture nothing has changed goes back as the file held it, elements this
        // version does not read included; once changed, its fields are written.
        if (!picture->m_storedElement.empty() && PictureText(*picture) == picture->m_storedElementBuilt) {
            doc.AppendElement(kPictureElement);
            stored.emplace_back(doc.CurrentIndex(), &picture->m_storedElement);
        } else {
            WritePicture(doc, *picture);
        }
    }
    doc.Leave();
}

void CProjectFileWriter::WritePicture(CTagDocument& doc, const CSlideImageItem& picture)
{
    doc.AppendElement(kPictureElement);
    doc.Enter();
    doc.AppendElement(kPictureSourceElement, Utf8(picture.m_strOriginalFile));
    doc.AppendElement(kPictureWorkingCopyElement, Utf8(picture.m_strTempFile));
    picture.m_setting.Write(doc);
    doc.AppendElement(kPictureGeneralElement);
    WriteChildren(doc, PictureGeneralFields(), picture);
    WriteEditRecords(doc, picture);
    doc.Leave();
}

void CProjectFileWriter::WriteEditRecords(CTagDocument& doc, const CSlideImageItem& picture)
{
    for (const auto& record : picture.m_editRecords) {
        const CEditRecordType* type = EditRecordTypeOf(record->m_nKind);
        if (!type) continue;
        doc.AppendElement(type->m_pszElement);
        if (!type->m_pfnWrite) continue;
        doc.Enter();
        type->m_pfnWrite(doc, *record);
        doc.Leave();
    }
}

// ---------------------------------------------------------------------------------------------
// Reading

std::string CProjectFileReader::DecodeFileBytes(std::string bytes)
{
    if (bytes.size() >= 2 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xFE) {
        const qsizetype units = qsizetype(bytes.size() - 2) / 2;
        QString text(units, Qt::Uninitialized);
        for (qsizetype i = 0; i < units; ++i)
            text[i] = QChar(char16_t(uint8_t(bytes[2 + 2 * i]) | (uint8_t(bytes[3 + 2 * i]) << 8)));
        return text.toStdString();
    }
    return bytes;
}

void CProjectFileReader::Skip(const QString& what, bool dropped)
{
    m_notes.push_back({what, false, false, false, dropped});
}

void CProjectFileReader::Keep(const QString& what, bool music)
{
    m_notes.push_back({what, true, music});
}

namespace {
// The header's elements in file order: the root, then its four paths.
const char* const kHeaderPaths[] = {"Preference File", "Working Path", "Temp Path", "OutPut Path"};
} // namespace

bool CProjectFileReader::HasHeader(CTagDocument& doc, QString& missing)
{
    const CTagDocument::CCursor start = doc.SaveCursor();
    bool found = doc.FindNext("vemudvd") && doc.Enter();
    if (!found) missing = QStringLiteral("vemudvd");
    for (const char* name : kHeaderPaths) {
        if (!found) break;
        found = doc.FindNext(name);
        if (!found) missing = QString::fromLatin1(name);
    }
    doc.RestoreCursor(start);
    return found;
}

bool CProjectFileReader::Parse(std::string text, CTagDocument& doc, QString& reason)
{
    const bool empty = text.empty();
    if (!doc.Parse(std::move(text))) {
        reason = empty ? QStringLiteral("the file is empty")
                       : QStringLiteral("%1 at line %2")
                             .arg(QString::fromStdString(doc.m_errorText))
                             .arg(doc.ErrorLine());
        return false;
    }
    QString missing;
    if (HasHeader(doc, missing)) return true;
    reason = QStringLiteral("no project: it has no %1 element where a project has it").arg(missing);
    return false;
}

bool CProjectFileReader::Read(std::string text)
{
    CTagDocument doc;
    QString reason;
    if (!Parse(std::move(text), doc, reason)) return false;
    return Read(doc);
}

bool CProjectFileReader::Read(CTagDocument& doc)
{
    doc.RestoreCursor({});
    if (!ReadHeader(doc)) return false;
    while (doc.FindNext("vemuslideshows")) {
        doc.Enter();
        while (doc.FindNext("slideshow")) {
            m_nSlideshowElement = doc.CurrentIndex();
            m_nPicturesBefore = m_nPicturesPassed;
            if (!ReadSlideshow(doc)) {
                NoteUnreadRest(doc);
                return false;
            }
        }
        doc.Leave();
    }
    return true;
}

bool CProjectFileReader::ReadHeader(CTagDocument& doc)
{
    if (!doc.FindNext("vemudvd") || !doc.Enter()) return false;
    // The preference file is always the program's own; a stored path is never followed.
    QString ignored;
    if (!FindText(doc, kHeaderPaths[0], ignored)) return false;
    // Opening a project reads the preferences again (and writes them anew).
    if (m_bTakeFolders) m_project.LoadPreferences();
    // Each folder is taken as soon as it is read.
    QString* const folders[] = {&m_project.m_paths.m_strWorkingFolder,
                                &m_project.m_defaultSetting.m_strTempFolder,
                                &m_project.m_defaultSetting.m_strOutputFolder};
    for (int i = 0; i < 3; ++i) {
        QString value;
        if (!FindText(doc, kHeaderPaths[i + 1], value)) return false;
        // Local paths; a name with a scheme stays as written, for the run to refuse by name.
        if (m_bTakeFolders) *folders[i] = LocalPathOf(value);
    }
    return true;
}

bool CProjectFileReader::ReadSlideshow(CTagDocument& doc)
{
    doc.Enter();
    QString name;
    if (!FindText(doc, "name", name)) return false;
    const QString cut = name.left(CProjectDocument::kMaxSlideshowName);
    // A refused slideshow is passed over whole: its pictures must not fill another one.
    if (m_project.GetSlideshowCount() >= CProjectDocument::kMaxSlideshows) {
        // One arg call: a "%1" in the name is not a placeholder.
        Skip(QStringLiteral("slideshow '%1': more than %2 slideshows")
                 .arg(cut, QString::number(CProjectDocument::kMaxSlideshows)),
             true);
        m_nPicturesPassed += CountChildren(doc, m_nSlideshowElement, kPictureElement);
        doc.Leave();
        return true;
    }
    if (m_project.AddSlideshow(name) != 0) {
        Skip(QStringLiteral("slideshow '%1': empty, unusable or repeated name").arg(cut), true);
        m_nPicturesPassed += CountChildren(doc, m_nSlideshowElement, kPictureElement);
        doc.Leave();
        return true;
    }
    CSlideshow& slideshow = *m_project.m_slideshows.back();
    const bool read = ReadSlideshowContent(doc, slideshow);
    // Also when the reading stopped inside it: an empty slideshow would make an empty video.
    if (slideshow.GetImageCount() == 0) {
        Skip(QStringLiteral("slideshow '%1': no picture could be loaded").arg(slideshow.m_strName), true);
        m_project.RemoveSlideshow(slideshow.GetListIndex());
    }
    if (!read) return false;
    doc.Leave();
    return true;
}

bool CProjectFileReader::ReadSlideshowContent(CTagDocument& doc, CSlideshow& slideshow)
{
    int cover = 0;
    if (!FindNumber(doc, "cover index", cover)) return false;
    slideshow.SetCoverIndex(std::max(cover, 0));
    if (!ReadMusic(doc, slideshow)) return false;
    slideshow.m_bCoverDeferred = true;
    slideshow.BeginAddImages();
    PrefetchPictures(doc, slideshow);
    ReadPictures(doc, slideshow);
    slideshow.EndAddImages(); // counts with the stored times now in place
    slideshow.m_bCoverDeferred = false;
    const int pictures = slideshow.GetImageCount();
    if (pictures > 0) slideshow.SetCoverIndex(std::clamp(cover, 0, pictures - 1));
    return true;
}

bool CProjectFileReader::ReadMusic(CTagDocument& doc, CSlideshow& slideshow)
{
    while (doc.FindNext("audio")) {
        doc.Enter();
        QString path;
        if (!FindText(doc, "originalFileName", path)) return false;
        QString reason;
        const CSlideshow::RecordLoad loaded =
            slideshow.LoadAudioFile(LocalPathOf(path), m_project.m_paths.m_strWorkingFolder, reason);
        const QString what = QStringLiteral("music '%1' in slideshow '%2'").arg(path, slideshow.m_strName);
        const QString note = reason.isEmpty() ? what : what + QStringLiteral(": ") + reason;
        // A song away with its drive keeps its place in the music, to be written back as read.
        if (loaded == CSlideshow::RecordLoad::KeptUnread)
            Keep(note, true);
        else if (loaded == CSlideshow::RecordLoad::Refused)
            Skip(note);
        doc.Leave();
    }
    return true;
}

void CProjectFileReader::PrefetchPictures(CTagDocument& doc, CSlideshow& slideshow)
{
    // The source paths as ReadPicture will find them; the files are then looked at all at once.
    const CTagDocument::CCursor start = doc.SaveCursor();
    QStringList paths;
    while (doc.FindNext(kPictureElement)) {
        doc.Enter();
        QString path;
        if (FindText(doc, kPictureSourceElement, path)) paths.append(path);
        doc.Leave();
    }
    doc.RestoreCursor(start);
    slideshow.PrefetchImages(paths);
}

void CProjectFileReader::ReadPictures(CTagDocument& doc, CSlideshow& slideshow)
{
    while (doc.FindNext(kPictureElement)) {
        const CTagDocument::CCursor at = doc.SaveCursor();
        ++m_nPicturesPassed;
        ReadPicture(doc, slideshow, at.current, m_nPicturesPassed - m_nPicturesBefore);
        // A damaged record leaves the cursor inside it: the next picture is looked for after this one.
        doc.RestoreCursor(at);
    }
}

void CProjectFileReader::ReadPicture(CTagDocument& doc, CSlideshow& slideshow, int element, int number)
{
    std::vector<int> read; // the elements taken; the others are listed by Skipped()
    QString path;
    if (!doc.Enter() || !FindText(doc, kPictureSourceElement, path)) {
        Skip(QStringLiteral("picture %1 of slideshow '%2': it has no %3")
                 .arg(QString::number(number), slideshow.m_strName, QLatin1String(kPictureSourceElement)),
             true);
        return;
    }
    read.push_back(doc.CurrentIndex());
    QString reason;
    const CSlideshow::RecordLoad loaded = slideshow.LoadImage(path, m_project.m_defaultSetting, reason);
    // One arg call: a "%1" in a name is not a placeholder.
    const QString what = QStringLiteral("picture '%1' in slideshow '%2'").arg(path, slideshow.m_strName);
    if (loaded == CSlideshow::RecordLoad::Refused) {
        Skip(reason.isEmpty() ? what : what + QStringLiteral(": ") + reason, true);
        return;
    }
    // A picture away with its drive keeps everything stored for it, to be written back as read.
    const bool kept = loaded == CSlideshow::RecordLoad::KeptUnread;
    if (kept) Keep(what + QStringLiteral(": ") + reason);
    CSlideImageItem& picture = *slideshow.m_images.back();
    const bool whole = ReadPictureRecord(doc, slideshow, picture, path, kept, read);
    if (!whole)
        m_notes.push_back(
            {what + QStringLiteral(": its record lacks a required element"), true, false, true, false});
    if (kept || !whole) {
        const TagNode& node = doc.Nodes()[element];
        picture.m_storedElement =
            doc.m_text.substr(size_t(node.startOpen), size_t(node.endClose - node.startOpen + 1));
        picture.m_storedElementBuilt = CProjectFileWriter::PictureText(picture);
    }
    if (whole) ListSkipped(doc, element, read, what);
}

bool CProjectFileReader::ReadPictureRecord(CTagDocument& doc, CSlideshow& slideshow, CSlideImageItem& picture,
                                           const QString& path, bool kept, std::vector<int>& read)
{
    QString workingCopy;
    const bool hasWorkingCopy = FindText(doc, kPictureWorkingCopyElement, workingCopy);
    if (hasWorkingCopy) read.push_back(doc.CurrentIndex());
    if (hasWorkingCopy && !workingCopy.isEmpty() && workingCopy != picture.m_strTempFile) {
        CImageFileProbe probe;
        const bool readable = ProbeImageFile(workingCopy, probe) && probe.readable;
        // A turned or edited copy still there is shown in place of the source that is away.
        if (kept) picture.m_bUnreadable = !readable;
        // A working copy that is gone would render as an empty frame: the source stands in.
        if (kept || readable)
            slideshow.SetWorkingCopy(picture, workingCopy);
        else
            Skip(QStringLiteral("working copy '%1' of '%2': %3").arg(workingCopy, path, probe.reason));
    }
    if (!picture.m_setting.Read(doc)) return false;
    read.push_back(doc.CurrentIndex()); // the setting's element, left again
    ReadGeneral(doc, picture, read);
    return ReadEditRecords(doc, picture, read);
}

void CProjectFileReader::NoteUnreadRest(const CTagDocument& doc)
{
    const std::vector<TagNode>& nodes = doc.Nodes();
    int slideshows = 0, pictures = 0;
    // This slideshow and those after it, in this group and the later groups.
    for (int group = nodes[m_nSlideshowElement].parent; group; group = nodes[group].nextSibling) {
        if (doc.GetElementName(group) != "vemuslideshows") continue;
        const int from =
            group == nodes[m_nSlideshowElement].parent ? m_nSlideshowElement : nodes[group].firstChild;
        for (int show = from; show; show = nodes[show].nextSibling) {
            if (doc.GetElementName(show) != "slideshow") continue;
            ++slideshows;
            pictures += CountChildren(doc, show, kPictureElement);
        }
    }
    // The pictures of the slideshow being read that were read already.
    pictures -= m_nPicturesPassed - m_nPicturesBefore;
    QString name = QStringLiteral("without a name");
    for (int child = nodes[m_nSlideshowElement].firstChild; child; child = nodes[child].nextSibling)
        if (doc.GetElementName(child) == "name") {
            name = QLatin1Char('\'') + QString::fromStdString(doc.GetElementText(child)) + QLatin1Char('\'');
            break;
        }
    Skip(QStringLiteral(
             "the rest of the file from slideshow %1 on (%2 picture(s) in %3 slideshow(s)): not read")
             .arg(name, QString::number(std::max(pictures, 0)), QString::number(slideshows)),
         true);
}

void CProjectFileReader::ReadGeneral(CTagDocument& doc, CSlideImageItem& picture, std::vector<int>& read)
{
    if (!doc.FindNext(kPictureGeneralElement)) return;
    read.push_back(doc.CurrentIndex());
    doc.Enter();
    ReadFields(doc, PictureGeneralFields(), picture, false, &read);
    doc.Leave();
}

bool CProjectFileReader::ReadEditRecords(CTagDocument& doc, CSlideImageItem& picture, std::vector<int>& read)
{
    while (doc.FindNext()) {
        const int kind = EditRecordKindFromName(doc.GetName());
        if (kind < 0) continue; // another program's record: passed over, listed by Skipped()
        read.push_back(doc.CurrentIndex());
        const CEditRecordType& type = *EditRecordTypeOf(kind);
        std::unique_ptr<CEditRecord> record = type.m_pfnMake();
        if (type.m_pfnRead) {
            doc.Enter();
            if (!type.m_pfnRead(doc, *record, &read)) return false;
            doc.Leave();
        }
        picture.AppendEditRecord(std::move(record), kind);
    }
    return true;
}

void CProjectFileReader::ListSkipped(const CTagDocument& doc, int element, const std::vector<int>& read,
                                     const QString& where)
{
    const std::vector<TagNode>& nodes = doc.Nodes();
    const auto wasRead = [&read](int index) {
        return std::find(read.begin(), read.end(), index) != read.end();
    };
    for (int child = nodes[element].firstChild; child; child = nodes[child].nextSibling) {
        const QString name = QString::fromStdString(doc.GetElementName(child));
        if (!wasRead(child)) {
            m_skipped.push_back({name, where});
            continue;
        }
        // The setting's children are its own to read; General's and the records' are taken here.
        if (name == QLatin1String(kPictureGeneralElement) || EditRecordKindFromName(name.toStdString()) >= 0)
            for (int inner = nodes[child].firstChild; inner; inner = nodes[inner].nextSibling)
                if (!wasRead(inner))
                    m_skipped.push_back(
                        {name + QLatin1Char('/') + QString::fromStdString(doc.GetElementName(inner)), where});
    }
}
