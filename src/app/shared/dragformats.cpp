/*
 * Packs drag payloads into byte blocks, puts them into mime data with a mark of this process, and
 * unpacks them at the drop. A source encodes its record, calls MakeDragData and gives the drag to
 * RunDrag; the target gets the block from OwnDragPayload and decodes it. The mark and the drag
 * runner are function statics, made at first use and shared by all callers.
 */
#include "app/shared/dragformats.h"

#include <QCoreApplication>
#include <QDrag>
#include <QMimeData>
#include <QtEndian>
#include <random>

namespace {

constexpr const char* kProcessMarkFormat = "application/x-tavinmorvane-process";
constexpr qsizetype kMaxRecordCount = 1 << 20;

// A mark that only this process knows: its id and a random number drawn once.
QByteArray ProcessMark()
{
    static const QByteArray mark = [] {
        std::random_device device;
        const quint64 nonce = (quint64(device()) << 32) ^ device();
        return QByteArray::number(QCoreApplication::applicationPid()) + '-' + QByteArray::number(nonce, 16);
    }();
    return mark;
}

CDragRunner& DragRunner()
{
    static CDragRunner runner;
    return runner;
}

void AppendInt(QByteArray& block, int value)
{
    char bytes[4];
    qToLittleEndian<qint32>(value, bytes);
    block.append(bytes, 4);
}

// The slot counts 4-byte integers, not bytes: slot 2 reads bytes 8 to 11. The callers check the
// block's size first.
int IntAt(const QByteArray& block, qsizetype slot)
{
    return qFromLittleEndian<qint32>(block.constData() + slot * 4);
}

} // namespace

QByteArray EncodeIndexRecord(const std::vector<int>& indices)
{
    QByteArray block;
    block.reserve(qsizetype(4 + 4 * indices.size()));
    AppendInt(block, int(indices.size()));
    for (int index : indices)
        AppendInt(block, index);
    return block;
}

std::optional<std::vector<int>> DecodeIndexRecord(const QByteArray& block)
{
    if (block.size() < 4 || block.size() % 4 != 0) return std::nullopt;
    const int count = IntAt(block, 0);
    // The count must account for the whole block: indices 3 and 5 make 12 bytes, since 4 + 2 * 4 =
    // 12. The checks come before the count sizes the vector.
    if (count < 0 || count > kMaxRecordCount || block.size() != 4 + qsizetype(count) * 4) return std::nullopt;
    std::vector<int> indices(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        indices[size_t(i)] = IntAt(block, i + 1);
        if (indices[size_t(i)] < 0) return std::nullopt;
    }
    return indices;
}

QByteArray EncodeEffectRecord(int effectSetIndex)
{
    QByteArray block;
    AppendInt(block, effectSetIndex);
    return block;
}

std::optional<int> DecodeEffectRecord(const QByteArray& block)
{
    if (block.size() != 4) return std::nullopt;
    return IntAt(block, 0);
}

QMimeData* MakeDragData(const char* format, const QByteArray& payload)
{
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(format), payload);
    data->setData(QString::fromLatin1(kProcessMarkFormat), ProcessMark());
    return data;
}

std::optional<QByteArray> OwnDragPayload(const QMimeData* data, const char* format)
{
    // Data without the mark's format gives an empty array here, which never equals the mark.
    if (!data || data->data(QString::fromLatin1(kProcessMarkFormat)) != ProcessMark()) return std::nullopt;
    const QString name = QString::fromLatin1(format);
    if (!data->hasFormat(name)) return std::nullopt;
    return data->data(name);
}

void SetDragRunner(CDragRunner runner)
{
    DragRunner() = std::move(runner);
}

Qt::DropAction RunDrag(QDrag* drag)
{
    if (DragRunner()) {
        const Qt::DropAction action = DragRunner()(*drag);
        // Unlike exec(), a runner leaves the drag undeleted, so it is handed to the event loop for
        // deletion here.
        drag->deleteLater();
        return action;
    }
    // Qt deletes the drag later itself when it ends.
    return drag->exec(Qt::CopyAction | Qt::MoveAction);
}
