#include "core/capture/SaneScanner.h"

#include "core/shared/Trace.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <cstring>
#include <memory>

namespace tessaly::sanescanner {
namespace {

constexpr int kDefaultResolution = 150;

// SANE's library, open for one scope.
class SaneSession {
public:
    SaneSession() { m_status = sane_init(nullptr, nullptr); }
    ~SaneSession() {
        if (m_status == SANE_STATUS_GOOD) sane_exit();
    }
    SaneSession(const SaneSession&) = delete;
    SaneSession& operator=(const SaneSession&) = delete;
    bool ok() const { return m_status == SANE_STATUS_GOOD; }

private:
    SANE_Status m_status;
};

struct HandleCloser {
    void operator()(void* handle) const { sane_close(handle); }
};
using DeviceHandle = std::unique_ptr<void, HandleCloser>;

int conditionOf(SANE_Status status) {
    switch (status) {
        case SANE_STATUS_UNSUPPORTED:
            return 1;
        case SANE_STATUS_INVAL:
            return 2;
        case SANE_STATUS_NO_MEM:
            return 4;
        default:
            return 5;
    }
}

TScanResult failed(SANE_Status status, const QString& what) {
    TScanResult result;
    result.condition = conditionOf(status);
    result.message = conditionMessage(result.condition);
    trace(QStringLiteral("scanner: %1: %2").arg(what, QString::fromUtf8(sane_strstatus(status))));
    return result;
}

int optionNamed(SANE_Handle handle, const char* name) {
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* option = sane_get_option_descriptor(handle, i);
        if (!option) return -1;
        if (option->name && std::strcmp(option->name, name) == 0) return i;
    }
}

// The lowest resolution the device offers, as its option counts it (integer or fixed); none when it tells none.
std::optional<SANE_Word> lowestResolution(const SANE_Option_Descriptor& option) {
    if (option.constraint_type == SANE_CONSTRAINT_RANGE && option.constraint.range) return option.constraint.range->min;
    if (option.constraint_type == SANE_CONSTRAINT_WORD_LIST && option.constraint.word_list &&
        option.constraint.word_list[0] > 0) {
        SANE_Word lowest = option.constraint.word_list[1];
        for (SANE_Int i = 2; i <= option.constraint.word_list[0]; ++i)
            lowest = qMin(lowest, option.constraint.word_list[i]);
        return lowest;
    }
    return std::nullopt;
}

void setResolution(SANE_Handle handle) {
    const int index = optionNamed(handle, SANE_NAME_SCAN_RESOLUTION);
    const SANE_Option_Descriptor* option = index > 0 ? sane_get_option_descriptor(handle, index) : nullptr;
    if (!option || !SANE_OPTION_IS_SETTABLE(option->cap)) return;
    std::optional<SANE_Word> value = lowestResolution(*option);
    if (!value) value = option->type == SANE_TYPE_FIXED ? SANE_FIX(kDefaultResolution) : SANE_Word(kDefaultResolution);
    SANE_Int info = 0;
    if (const SANE_Status status = sane_control_option(handle, index, SANE_ACTION_SET_VALUE, &*value, &info);
        status != SANE_STATUS_GOOD)
        trace(QStringLiteral("scanner: resolution not set: %1").arg(QString::fromUtf8(sane_strstatus(status))));
}

bool setSource(SANE_Handle handle, const QString& source) {
    const int index = optionNamed(handle, SANE_NAME_SCAN_SOURCE);
    if (index < 0) return false;
    QByteArray value = source.toUtf8();
    value.resize(qMax<qsizetype>(value.size() + 1, sane_get_option_descriptor(handle, index)->size), '\0');
    return sane_control_option(handle, index, SANE_ACTION_SET_VALUE, value.data(), nullptr) == SANE_STATUS_GOOD;
}

// Whether the device takes its pages from a feeder, by the name of its source.
bool feedsPages(SANE_Handle handle) {
    const int index = optionNamed(handle, SANE_NAME_SCAN_SOURCE);
    const SANE_Option_Descriptor* option = index > 0 ? sane_get_option_descriptor(handle, index) : nullptr;
    if (!option || option->type != SANE_TYPE_STRING || option->size <= 0) return false;
    QByteArray value(option->size, '\0');
    if (sane_control_option(handle, index, SANE_ACTION_GET_VALUE, value.data(), nullptr) != SANE_STATUS_GOOD)
        return false;
    const QString name = QString::fromUtf8(value.constData()).toLower();
    return name.contains(QLatin1String("feeder")) || name.contains(QLatin1String("adf"));
}

// One page into memory: grey or colour, 1, 8 or 16 bits a sample, as 8-bit grey or RGB rows.
std::optional<TCapturedImage> readPage(SANE_Handle handle, SANE_Status* status) {
    SANE_Parameters parameters{};
    if ((*status = sane_get_parameters(handle, &parameters)) != SANE_STATUS_GOOD) return std::nullopt;
    if (parameters.format != SANE_FRAME_GRAY && parameters.format != SANE_FRAME_RGB) {
        *status = SANE_STATUS_UNSUPPORTED;  // three-pass scanners are set up as one-pass or refused
        return std::nullopt;
    }
    QByteArray raw;
    QByteArray buffer(64 * 1024, '\0');
    for (;;) {
        SANE_Int length = 0;
        const SANE_Status read =
            sane_read(handle, reinterpret_cast<SANE_Byte*>(buffer.data()), SANE_Int(buffer.size()), &length);
        if (read == SANE_STATUS_EOF) break;
        if (read != SANE_STATUS_GOOD) {
            *status = read;
            return std::nullopt;
        }
        raw.append(buffer.constData(), length);
    }
    const int channels = parameters.format == SANE_FRAME_RGB ? 3 : 1;
    const int width = parameters.pixels_per_line;
    const int lineBytes = parameters.bytes_per_line;
    const int height = lineBytes > 0 ? int(raw.size() / lineBytes) : 0;
    TCapturedImage image;
    image.format = channels == 3 ? TCapturedImage::Format::Rgb888 : TCapturedImage::Format::Gray8;
    image.width = width;
    image.height = height;
    image.bytesPerLine = width * channels;
    image.pixels.resize(qsizetype(image.bytesPerLine) * height);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const uchar*>(raw.constData()) + qsizetype(y) * lineBytes;
        auto* out = reinterpret_cast<uchar*>(image.pixels.data()) + qsizetype(y) * image.bytesPerLine;
        for (int x = 0; x < width * channels; ++x) {
            if (parameters.depth == 1)  // line art: a set bit is black
                out[x] = (line[x / 8] & (0x80 >> (x % 8))) ? 0 : 255;
            else if (parameters.depth == 16)
                out[x] = line[2 * x + (QSysInfo::ByteOrder == QSysInfo::LittleEndian ? 1 : 0)];
            else
                out[x] = line[x];
        }
    }
    *status = SANE_STATUS_GOOD;
    return image;
}

}  // namespace

QString conditionMessage(int condition) {
    switch (condition) {
        case 1:
            return QStringLiteral("Unsupported capability.");
        case 2:
            return QStringLiteral("Bad operation performed, not supported.");
        case 3:
            return QStringLiteral("Capability depends on another.");
        case 4:
            return QStringLiteral("Low memory avaliable for this operation.");
        case 5:
            return QStringLiteral("Invalid source or manager state to perform operation.");
        case 6:
            return QStringLiteral("Invalid container used for operation.");
        default:
            return {};
    }
}

QStringList devices() {
    SaneSession session;
    QStringList found;
    const SANE_Device** list = nullptr;
    if (!session.ok() || sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list) return found;
    for (const SANE_Device** device = list; *device; ++device)
        found.append(QStringLiteral("%1\t%2 %3")
                         .arg(QString::fromUtf8((*device)->name), QString::fromUtf8((*device)->vendor),
                              QString::fromUtf8((*device)->model)));
    return found;
}

TScanResult scan(const TScanRequest& request) {
    SaneSession session;
    if (!session.ok()) return failed(SANE_STATUS_INVAL, QStringLiteral("SANE did not start"));
    QByteArray name = request.device.toUtf8();
    if (name.isEmpty()) {
        const SANE_Device** list = nullptr;
        if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list || !*list)
            return failed(SANE_STATUS_INVAL, QStringLiteral("no scanner"));
        name = (*list)->name;
    }
    SANE_Handle opened = nullptr;
    if (const SANE_Status status = sane_open(name.constData(), &opened); status != SANE_STATUS_GOOD)
        return failed(status, QStringLiteral("cannot open %1").arg(QString::fromUtf8(name)));
    const DeviceHandle handle(opened);
    if (!request.source.isEmpty() && !setSource(handle.get(), request.source))
        return failed(SANE_STATUS_INVAL, QStringLiteral("no source %1").arg(request.source));
    setResolution(handle.get());
    const bool feeder = feedsPages(handle.get());
    TScanResult result;
    for (;;) {
        SANE_Status status = sane_start(handle.get());
        if (status == SANE_STATUS_NO_DOCS && feeder && !result.pages.isEmpty()) break;  // the feeder is empty
        std::optional<TCapturedImage> page;
        if (status == SANE_STATUS_GOOD) page = readPage(handle.get(), &status);
        if (!page) {
            sane_cancel(handle.get());
            TScanResult failure = failed(status, QStringLiteral("page %1").arg(result.pages.size() + 1));
            return failure;
        }
        result.pages.append(*page);
        if (!feeder || (request.maxPages > 0 && result.pages.size() >= request.maxPages)) break;
    }
    sane_cancel(handle.get());
    return result;
}

}  // namespace tessaly::sanescanner
