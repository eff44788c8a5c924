#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <functional>

namespace tessaly::test {

// Turns the event loop until DONE answers true or MS milliseconds have gone;
// answers DONE's last word. (QTest's QTRY_ macros report to QTest, not to
// GoogleTest: a gtest would pass them by silently.)
inline bool waitUntil(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

}  // namespace tessaly::test
