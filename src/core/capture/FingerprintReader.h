#pragma once

#include "core/capture/CapturedImage.h"

#include <QString>
#include <QStringList>

namespace tessaly {

// One reading of the fingerprint reader.
struct TFingerprintReading {
    enum class Outcome { Captured, Retry, Failed, NoDevice };
    Outcome outcome = Outcome::Failed;
    // 0 to 100: a captured print counts 100, a reading the reader asks to repeat 0.
    int quality = 0;
    TCapturedImage image;  // the print, grey, when captured
    QString message;       // why it failed, for the operator
};

// The fingerprint reader through libfprint: its asynchronous calls run on the
// thread's main loop (which the window's event loop also turns), a reading
// waits at most 10 s for the finger, and the device is closed again before
// the call returns.
namespace fingerprintreader {

inline constexpr int kGoodQuality = 60;  // readings below it are poor and cannot be saved
inline constexpr int kTimeoutMs = 10000;

// "NAME<TAB>DRIVER" of each reader that can deliver images.
QStringList devices();
// Reads one print from the first reader that delivers images (or DEVICE, by its driver or name).
TFingerprintReading capture(const QString& device = QString(), int timeoutMs = kTimeoutMs);
// "Correcto (N %)" for a good reading, "Captura de baja calidad (N %)" for a poor one.
QString qualityText(int quality);

}  // namespace fingerprintreader
}  // namespace tessaly
