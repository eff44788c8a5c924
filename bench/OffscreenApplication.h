#pragma once

#include <QApplication>

#include <memory>

namespace bench {

// One QApplication on the offscreen platform for every benchmark that lays
// out pages or makes widgets.
inline void ensureOffscreenApplication() {
    static std::unique_ptr<QApplication> application = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "tessaly_bench";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QApplication>(argc, argv);
    }();
}

}  // namespace bench
