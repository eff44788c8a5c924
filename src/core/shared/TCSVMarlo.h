#pragma once

#include <QByteArray>
#include <QStringList>

namespace tessaly {

// Lines of delimited values as the authority's audits read them: every value
// in straight double quotes (quotes inside written as they are), ";" between
// values, CR LF after every line, Windows-1252.
class TCSVMarlo {
public:
    void addLine(const QStringList& values);
    // False when a value holds a character Windows-1252 cannot write.
    bool canWrite(const QStringList& values) const;
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

}  // namespace tessaly
