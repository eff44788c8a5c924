#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace tessaly {

// Diagnostic trace. Started with "/console" a line goes to the console, with
// "/alert" it is shown to the operator, with "/log" it is kept in memory and the
// whole list is rewritten to the log file after every line. Without any of the
// three arguments lines are dropped. Never pass a PIN, password or key here.
class Trace {
public:
    static Trace& instance();

    // Reads the switches from the program's arguments (compared exactly).
    void configure(const QStringList& arguments, const QString& logFilePath);
    // The desktop program shows "/alert" lines in a message box; core code
    // cannot open one, so the GUI hands in how.
    void setAlertSink(std::function<void(const QString&)> sink);

    void line(const QString& text);

    // Back to the state of a program started without switches.
    void reset();

private:
    bool m_console = false;
    bool m_alert = false;
    bool m_log = false;
    QString m_logFilePath;
    QStringList m_lines;
    std::function<void(const QString&)> m_alertSink;
};

// Shorthand used across the core.
inline void trace(const QString& text) {
    Trace::instance().line(text);
}

}  // namespace tessaly
