// The lines of a registry file, read in chunks through a function that gives the bytes at an
// offset: only one chunk and the current line are held, whatever the file's size. A line is
// given without its LF and one trailing CR; lines may be of any length.
#pragma once

#include <QByteArray>

#include <cstdint>
#include <functional>

namespace registry {

class RegistryLines {
public:
    // Fills up to `size` bytes at `offset`; returns the count, 0 at the end, -1 on failure.
    using ReadAt =
        std::function<std::int64_t(std::int64_t offset, char* buffer, std::int64_t size)>;

    explicit RegistryLines(ReadAt readAt);
    // Over bytes in memory.
    static RegistryLines over(const QByteArray& content);

    // The next line; false after the last one, or when the bytes could not be read (failed()).
    bool next(QByteArray& line);
    bool failed() const { return m_failed; }
    // The number of the line last given, counting from 1.
    int number() const { return m_number; }

private:
    bool fill();

    ReadAt m_readAt;
    QByteArray m_chunk;
    qsizetype m_pos = 0;       // next unread byte of m_chunk
    std::int64_t m_offset = 0; // of the byte after m_chunk in the file
    bool m_atEnd = false;
    bool m_failed = false;
    bool m_lastEndedInLf = true; // an LF at the very end is followed by one empty line
    int m_number = 0;
};

} // namespace registry
