/*
 * Keeps all instances in one byte array that is handed to the renderer by implicit sharing.
 * Setters reach a slot through _entry(), which detaches the array if it is still shared, and then
 * call _touch() to announce the change. collect() clears the dirty mark and shares the array
 * again. A frame that replaces many slots calls rewrite() before its setters to avoid copying
 * bytes it is about to overwrite.
 */
#include "render/InstanceTable.h"

#include <algorithm>
#include <cstring>

namespace gw {

InstanceTable::InstanceTable(QQuick3DObject* parent)
    : QQuick3DInstancing(parent) {}

// Only three rows are stored, so the transform must be affine; transform() puts back the fourth
// row as 0 0 0 1.
InstanceTable::Entry InstanceTable::make_entry(const QMatrix4x4& m, const QVector4D& rgba,
                                               const QVector4D& data) {
    Entry e;
    e.row0 = m.row(0);
    e.row1 = m.row(1);
    e.row2 = m.row(2);
    e.color = rgba;
    e.instanceData = data;
    return e;
}

void InstanceTable::set_capacity(int capacity) {
    capacity = std::max(0, capacity);
    if (capacity == _capacity)
        return;
    // resize() keeps the old bytes; new slots get a zero transform so they draw nothing.
    const qsizetype old_size = _buffer.size();
    _buffer.resize(static_cast<qsizetype>(capacity) * static_cast<qsizetype>(sizeof(Entry)));
    // The renderer multiplies vertex colours by the instance colour, so new slots are white.
    if (_buffer.size() > old_size) {
        std::memset(_buffer.data() + old_size, 0,
                    static_cast<std::size_t>(_buffer.size() - old_size));
        auto* entries = reinterpret_cast<Entry*>(_buffer.data());
        for (int i = _capacity; i < capacity; ++i)
            entries[i].color = QVector4D(1, 1, 1, 1);
    }
    // Updated only here, because the loop above starts at the old capacity.
    _capacity = capacity;
    // Shrinking to 4 slots with 7 drawn leaves 4 drawn, and growing again later does not bring
    // back the 7.
    if (_count > _capacity) {
        _count = _capacity;
        Q_EMIT drawn_count_changed();
    }
    _touch();
    Q_EMIT capacity_changed();
}

void InstanceTable::set_drawn_count(int count) {
    // Stored unclamped, because before completion the capacity may still be 0 and clamping would
    // lose the request; componentComplete() replays it.
    _count_request = count;
    if (!isComponentComplete())
        return;
    count = std::clamp(count, 0, _capacity);
    if (count == _count)
        return;
    _count = count;
    _touch();
    Q_EMIT drawn_count_changed();
}

InstanceTable::Entry* InstanceTable::_entry(int slot) {
    if (slot < 0 || slot >= _capacity)
        return nullptr;
    // data() copies the whole table when the renderer still holds last frame's.
    if (!_buffer.isDetached())
        ++_copies;
    return reinterpret_cast<Entry*>(_buffer.data()) + slot;
}

void InstanceTable::rewrite(int count) {
    // A buffer nobody shares can be written in place without a copy.
    if (_buffer.isDetached())
        return;
    count = std::clamp(count, 0, _capacity);
    // The renderer keeps its table; the slots about to be written need none of its bytes.
    QByteArray fresh(_buffer.size(), Qt::Uninitialized);
    // Byte size of the slots to be rewritten. With a count of 3, everything from slot 3 on is
    // copied, and slots 0 to 2 are zeroed so that one left unwritten draws nothing instead of
    // holding uninitialised bytes.
    const auto head = static_cast<qsizetype>(count) * static_cast<qsizetype>(sizeof(Entry));
    std::memcpy(fresh.data() + head, _buffer.constData() + head,
                static_cast<std::size_t>(_buffer.size() - head));
    std::memset(fresh.data(), 0, static_cast<std::size_t>(head));
    // Once `fresh` goes out of scope the table is the only owner, so the setters that follow
    // neither detach nor count a copy.
    _buffer = fresh;
}

const InstanceTable::Entry* InstanceTable::_entry(int slot) const {
    if (slot < 0 || slot >= _capacity)
        return nullptr;
    // constData() never detaches, so reading a slot costs no copy even while the renderer shares
    // the table.
    return reinterpret_cast<const Entry*>(_buffer.constData()) + slot;
}

void InstanceTable::set_transform(int slot, const QMatrix4x4& m) {
    if (Entry* e = _entry(slot)) {
        e->row0 = m.row(0);
        e->row1 = m.row(1);
        e->row2 = m.row(2);
        _touch();
    }
}

void InstanceTable::set_colour(int slot, const QVector4D& rgba) {
    if (Entry* e = _entry(slot)) {
        e->color = rgba;
        _touch();
    }
}

void InstanceTable::set_custom_data(int slot, const QVector4D& data) {
    if (Entry* e = _entry(slot)) {
        e->instanceData = data;
        _touch();
    }
}

void InstanceTable::set_entry(int slot, const QMatrix4x4& m, const QVector4D& rgba,
                              const QVector4D& data) {
    if (Entry* e = _entry(slot)) {
        *e = make_entry(m, rgba, data);
        _touch();
    }
}

QMatrix4x4 InstanceTable::transform(int slot) const {
    const Entry* e = _entry(slot);
    QMatrix4x4 m;
    if (!e) {
        // A new QMatrix4x4 is the identity, so it has to be cleared to read as an empty slot.
        m.fill(0);
        return m;
    }
    m.setRow(0, e->row0);
    m.setRow(1, e->row1);
    m.setRow(2, e->row2);
    m.setRow(3, QVector4D(0, 0, 0, 1));
    return m;
}

QVector4D InstanceTable::colour(int slot) const {
    const Entry* e = _entry(slot);
    return e ? e->color : QVector4D();
}

QVector4D InstanceTable::custom_data(int slot) const {
    const Entry* e = _entry(slot);
    return e ? e->instanceData : QVector4D();
}

void InstanceTable::_touch() {
    // One markDirty() covers all edits until collect() resets the flag.
    if (_dirty)
        return;
    _dirty = true;
    markDirty();
}

QByteArray InstanceTable::collect(int* instance_count) {
    if (instance_count)
        *instance_count = _count;
    if (_dirty) {
        _dirty = false;
        ++_uploads;
    }
    // A shared copy: the next edit detaches, so the renderer's table never changes under it.
    return _buffer;
}

void InstanceTable::componentComplete() {
    // The base class goes first: until it has marked the component complete, set_drawn_count()
    // would only store the request again.
    QQuick3DInstancing::componentComplete();
    set_drawn_count(_count_request);
}

QByteArray InstanceTable::getInstanceBuffer(int* instanceCount) {
    return collect(instanceCount);
}

} // namespace gw
