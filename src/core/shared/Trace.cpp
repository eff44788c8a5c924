/*
 * Sends each traced line to the outputs switched on by configure, through the single object that
 * instance returns. The outputs are independent, so one line can reach several of them. Call
 * configure before tracing, because lines that arrive with the switches off are not kept for
 * later.
 */
#include "core/shared/Trace.h"

#include "core/shared/PrivateFile.h"

#include <cstdio>

namespace tessaly {

Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

void Trace::configure(const QStringList& arguments, const QString& logFilePath) {
    m_console = arguments.contains(QStringLiteral("/console"));
    m_alert = arguments.contains(QStringLiteral("/alert"));
    m_log = arguments.contains(QStringLiteral("/log"));
    m_logFilePath = logFilePath;
}

void Trace::setAlertSink(std::function<void(const QString&)> sink) {
    m_alertSink = std::move(sink);
}

void Trace::line(const QString& text) {
    if (m_console) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    // Until setAlertSink has handed in a function, "/alert" alone shows nothing.
    if (m_alert && m_alertSink) m_alertSink(text);
    if (m_log) {
        m_lines.append(text);
        // Rewritten whole after every line, so a crash loses nothing already traced.
        writePrivateFile(m_logFilePath, m_lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    }
}

// Dropping m_lines matters as well: configure leaves them, and they would reappear in the next log
// file.
void Trace::reset() {
    m_console = m_alert = m_log = false;
    m_logFilePath.clear();
    m_lines.clear();
    m_alertSink = nullptr;
}

}  // namespace tessaly
