#pragma once

#include <QMatrix4x4>
#include <QQuick3DInstancing>
#include <QtQml/qqmlregistration.h>

namespace gw {

// A table of instances for one model: a capacity of slots, the first drawn_count of which are
// drawn, each with a transform, a colour and four reals of custom data. Writes only mark the
// table dirty; Qt collects the table at most once per frame, so a frame of many edits costs one
// upload.
class InstanceTable : public QQuick3DInstancing {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int capacity READ capacity WRITE set_capacity NOTIFY capacity_changed)
    Q_PROPERTY(int drawn_count READ drawn_count WRITE set_drawn_count NOTIFY drawn_count_changed)

public:
    using Entry = QQuick3DInstancing::InstanceTableEntry;

    explicit InstanceTable(QQuick3DObject* parent = nullptr);

    int capacity() const { return _capacity; }
    // Keeps the entries that still fit; new slots are empty (zero transform, drawn as nothing)
    // and white.
    void set_capacity(int capacity);
    int drawn_count() const { return _count; }
    // Clamped to [0, capacity].
    void set_drawn_count(int count);

    // Out-of-range slots are ignored.
    void set_transform(int slot, const QMatrix4x4& transform);
    void set_colour(int slot, const QVector4D& rgba);
    void set_custom_data(int slot, const QVector4D& data);
    void set_entry(int slot, const QMatrix4x4& transform, const QVector4D& rgba,
                   const QVector4D& data = {});

    // Announces that slots [0, count) are all written again before the next collection. While
    // the renderer still holds the last table, they go into a fresh buffer instead of a copy
    // of the old one (the slots from count on keep their content).
    void rewrite(int count);
    // How many times an edit had to copy the whole table away from the renderer's.
    int buffer_copies() const { return _copies; }

    // Reads back a slot (identity-free zero matrix for empty or out-of-range slots).
    QMatrix4x4 transform(int slot) const;
    QVector4D colour(int slot) const;
    QVector4D custom_data(int slot) const;

    // True while edits wait for the next frame's collection.
    bool dirty() const { return _dirty; }
    // How many times the table has been collected for upload.
    int upload_count() const { return _uploads; }
    // What the renderer collects once per frame: the whole table and the drawn count. Clears the
    // dirty mark.
    QByteArray collect(int* instance_count);

    static Entry make_entry(const QMatrix4x4& transform, const QVector4D& rgba,
                            const QVector4D& data = {});

Q_SIGNALS:
    void capacity_changed();
    void drawn_count_changed();

protected:
    QByteArray getInstanceBuffer(int* instanceCount) override;
    // QML may set drawn_count before capacity; the clamp waits for both.
    void componentComplete() override;

private:
    Entry* _entry(int slot);
    const Entry* _entry(int slot) const;
    void _touch();

    QByteArray _buffer;
    int _capacity = 0;
    int _count = 0;
    int _count_request = 0;
    int _uploads = 0;
    int _copies = 0;
    bool _dirty = false;
};

} // namespace gw
