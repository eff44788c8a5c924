// URLManager.xml as the start of the program reads it for each country.
#include "core/config/URLManager.h"
#include "core/crypto/FileCipher.h"
#include "core/shared/IOperator.h"

#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

// Says nothing and answers no: the reader's messages are not what is tried here.
class SilentOperator : public tessaly::IOperator {
public:
    void ShowMessageOK(const QString&, const QString&, const QString&) override {}
    void ShowMessageSevere(const QString&, const QString&, const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return false; }
    tessaly::TAvisoResult TFAviso(const tessaly::TAvisoRequest&) override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("URLManager.xml"));
    const QString passPhrase = QStringLiteral("frase");
    if (!tessaly::encriptFile2(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), path, passPhrase))
        return 0;
    SilentOperator op;
    const tessaly::URLManager manager(path, passPhrase, tessaly::TServiceSites::defaults(), op);
    for (const char* country : {"es", "ec"}) {
        tessaly::TServiceSettings settings;
        manager.LoadURLManager(QString::fromLatin1(country), settings);
    }
    return 0;
}
