#include "core/capture/FingerprintReader.h"

#include "core/shared/Trace.h"

// glib names a member "signals", a word Qt defines: libfprint is included without it.
#undef signals
#include <fprint.h>

#include <memory>

namespace tessaly::fingerprintreader {
namespace {

template <typename T>
struct GObjectUnref {
    void operator()(T* object) const {
        if (object) g_object_unref(object);
    }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref<T>>;

// Turns the thread's main loop until an asynchronous call has answered.
class AsyncWait {
public:
    static void answered(GObject*, GAsyncResult* result, gpointer user) {
        auto* wait = static_cast<AsyncWait*>(user);
        wait->m_result.reset(G_ASYNC_RESULT(g_object_ref(result)));
    }
    GAsyncResult* run() {
        while (!m_result) g_main_context_iteration(nullptr, TRUE);
        return m_result.get();
    }

private:
    GObjectPtr<GAsyncResult> m_result;
};

QString errorText(GError* error) {
    return error ? QString::fromUtf8(error->message) : QString();
}

bool deliversImages(FpDevice* device) {
    return fp_device_has_feature(device, FP_DEVICE_FEATURE_CAPTURE);
}

FpDevice* findDevice(FpContext* context, const QString& wanted) {
    GPtrArray* list = fp_context_get_devices(context);
    for (guint i = 0; list && i < list->len; ++i) {
        auto* device = static_cast<FpDevice*>(g_ptr_array_index(list, i));
        if (!deliversImages(device)) continue;
        if (wanted.isEmpty() || wanted == QString::fromUtf8(fp_device_get_driver(device)) ||
            wanted == QString::fromUtf8(fp_device_get_name(device)))
            return device;
    }
    return nullptr;
}

gboolean cancelReading(gpointer cancellable) {
    g_cancellable_cancel(G_CANCELLABLE(cancellable));
    return G_SOURCE_REMOVE;
}

}  // namespace

QString qualityText(int quality) {
    return (quality < kGoodQuality ? QStringLiteral("Captura de baja calidad (%1 %)")
                                   : QStringLiteral("Correcto (%1 %)"))
        .arg(quality);
}

QStringList devices() {
    GObjectPtr<FpContext> context(fp_context_new());
    QStringList found;
    GPtrArray* list = fp_context_get_devices(context.get());
    for (guint i = 0; list && i < list->len; ++i) {
        auto* device = static_cast<FpDevice*>(g_ptr_array_index(list, i));
        if (deliversImages(device))
            found.append(QString::fromUtf8(fp_device_get_name(device)) + QLatin1Char('\t') +
                         QString::fromUtf8(fp_device_get_driver(device)));
    }
    return found;
}

TFingerprintReading capture(const QString& wanted, int timeoutMs) {
    TFingerprintReading reading;
    GObjectPtr<FpContext> context(fp_context_new());
    FpDevice* device = findDevice(context.get(), wanted);
    if (!device) {
        reading.outcome = TFingerprintReading::Outcome::NoDevice;
        reading.message = QStringLiteral("No se ha podido conectar con el Terminal de lectura de Huellas.");
        return reading;
    }
    GError* error = nullptr;
    AsyncWait opened;
    fp_device_open(device, nullptr, &AsyncWait::answered, &opened);
    if (!fp_device_open_finish(device, opened.run(), &error)) {
        trace(QStringLiteral("fingerprint: the reader did not open: %1").arg(errorText(error)));
        g_clear_error(&error);
        reading.outcome = TFingerprintReading::Outcome::NoDevice;
        reading.message = QStringLiteral("No se ha podido conectar con el Terminal de lectura de Huellas.");
        return reading;
    }
    GObjectPtr<GCancellable> cancellable(g_cancellable_new());
    const guint timer = g_timeout_add(guint(timeoutMs), cancelReading, cancellable.get());
    AsyncWait captured;
    fp_device_capture(device, TRUE, cancellable.get(), &AsyncWait::answered, &captured);
    GObjectPtr<FpImage> image(fp_device_capture_finish(device, captured.run(), &error));
    if (!g_cancellable_is_cancelled(cancellable.get())) g_source_remove(timer);
    if (image) {
        gsize length = 0;
        const guchar* data = fp_image_get_data(image.get(), &length);
        reading.image.width = int(fp_image_get_width(image.get()));
        reading.image.height = int(fp_image_get_height(image.get()));
        reading.image.bytesPerLine = reading.image.width;
        reading.image.pixels = QByteArray(reinterpret_cast<const char*>(data), qsizetype(length));
        reading.outcome = TFingerprintReading::Outcome::Captured;
        reading.quality = 100;
    } else if (error && error->domain == FP_DEVICE_RETRY) {
        reading.outcome = TFingerprintReading::Outcome::Retry;
        reading.quality = 0;
        reading.message = errorText(error);
    } else {
        trace(QStringLiteral("fingerprint: no print read: %1").arg(errorText(error)));
        reading.outcome = TFingerprintReading::Outcome::Failed;
        reading.message = QStringLiteral("No se ha podido capturar la Huella.");
    }
    g_clear_error(&error);
    AsyncWait closed;
    fp_device_close(device, nullptr, &AsyncWait::answered, &closed);
    if (!fp_device_close_finish(device, closed.run(), &error)) {
        trace(QStringLiteral("fingerprint: the reader did not close: %1").arg(errorText(error)));
        g_clear_error(&error);
    }
    return reading;
}

}  // namespace tessaly::fingerprintreader
