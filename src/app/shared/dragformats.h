#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QDrag;
class QMimeData;

// The three drag-and-drop formats of the program, one MIME type each. Payloads are blocks of
// 32-bit little-endian integers: a count followed by that many indices, or one effect-set index.
inline constexpr const char* kImageLineClipFormat = "application/x-tavinmorvane-ImageLineClipbrd";
inline constexpr const char* kThumbnailClipFormat = "application/x-tavinmorvane-ThumbnailClipbrd";
inline constexpr const char* kTransitionEffectClipFormat = "application/x-tavinmorvane-TransitionEffect";

// Count, then the indices.
QByteArray EncodeIndexRecord(const std::vector<int>& indices);
// Null unless the block holds exactly a non-negative count and that many non-negative indices.
std::optional<std::vector<int>> DecodeIndexRecord(const QByteArray& block);
QByteArray EncodeEffectRecord(int effectSetIndex);
std::optional<int> DecodeEffectRecord(const QByteArray& block);

// Drag data carrying one format and this process's mark.
QMimeData* MakeDragData(const char* format, const QByteArray& payload);
// The payload of the format when the data comes from a drag of this process; null otherwise, so a
// drop from another program is refused without effect.
std::optional<QByteArray> OwnDragPayload(const QMimeData* data, const char* format);

// Runs a drag to its end and gives the action the target took. Tests put a runner here that plays
// the target's events; the program runs QDrag::exec. The drag is made with new and owned from
// here on: Qt deletes a drag later once it has run, so one on the stack would be freed twice.
using CDragRunner = std::function<Qt::DropAction(QDrag& drag)>;
void SetDragRunner(CDragRunner runner);
Qt::DropAction RunDrag(QDrag* drag);
