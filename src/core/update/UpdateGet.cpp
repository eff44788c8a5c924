#include "core/update/UpdateGet.h"

#include "core/http/KCFTransceiverManager.h"
#include "core/settings/TURL.h"

namespace tessaly {

TUpdateGet transceiverGet(ICFSessionManager* settings, ICryptoImplementor* cipher) {
    return [settings, cipher](const QString& address, qint64 maxBytes, const TGetProgress& progress) {
        KCFTransceiverManager transceiver(cipher, settings);
        if (progress)
            transceiver.FOnProgres = [&progress](int, qint64 position, qint64 maximum) { progress(position, maximum); };
        TGetAnswer answer;
        transceiver.GetStream(TURL(address), answer.body, maxBytes);
        answer.resultCode = transceiver.FResultCode;
        answer.contentType = transceiver.FContentTypeResponse;
        return answer;
    };
}

}  // namespace tessaly
