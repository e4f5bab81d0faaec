/*
 * Splits a byte source into lines while holding one chunk at a time. next() takes text up to an LF
 * from the chunk and calls fill() when it runs out, joining the pieces of a line that crosses
 * chunks.
 */
#include "registry/RegistryLines.h"

#include <cstring>
#include <utility>

namespace registry {
namespace {

constexpr qsizetype kChunkBytes = 64 * 1024;

} // namespace

RegistryLines::RegistryLines(ReadAt readAt) : m_readAt(std::move(readAt)) {}

RegistryLines RegistryLines::over(const QByteArray& content) {
    // The lambda holds its own QByteArray, so the reader does not depend on the caller's staying
    // alive.
    return RegistryLines([content](std::int64_t offset, char* buffer, std::int64_t size) {
        const std::int64_t left = content.size() - offset;
        const std::int64_t count = left < size ? left : size;
        if (count > 0)
            std::memcpy(buffer, content.constData() + offset, static_cast<size_t>(count));
        return count > 0 ? count : 0;
    });
}

bool RegistryLines::fill() {
    if (m_atEnd)
        return false;
    m_chunk.resize(kChunkBytes);
    const std::int64_t got = m_readAt(m_offset, m_chunk.data(), kChunkBytes);
    if (got <= 0) {
        m_failed = got < 0;
        // Set on failure too, so the source is not asked again after an error.
        m_atEnd = true;
        m_chunk.clear();
        m_pos = 0;
        return false;
    }
    m_chunk.resize(static_cast<qsizetype>(got));
    m_offset += got;
    m_pos = 0;
    return true;
}

bool RegistryLines::next(QByteArray& line) {
    line.clear();
    // The content "a" followed by an LF gives "a" and then one empty line; empty content also
    // gives one empty line.
    if (m_pos >= m_chunk.size() && !fill()) {
        // The text after the last LF is a line of its own, even when empty.
        if (m_failed || !m_lastEndedInLf)
            return false;
        m_lastEndedInLf = false;
        ++m_number;
        return true;
    }
    for (;;) {
        const qsizetype end = m_chunk.indexOf('\n', m_pos);
        if (end >= 0) {
            line.append(m_chunk.constData() + m_pos, end - m_pos);
            m_pos = end + 1;
            m_lastEndedInLf = true;
            break;
        }
        line.append(m_chunk.constData() + m_pos, m_chunk.size() - m_pos);
        m_pos = m_chunk.size();
        if (!fill()) {
            if (m_failed)
                return false;
            m_lastEndedInLf = false;
            break;
        }
    }
    // Done on the joined line, so a CR and LF that fall in different chunks are still handled.
    if (line.endsWith('\r'))
        line.chop(1);
    ++m_number;
    return true;
}

} // namespace registry
