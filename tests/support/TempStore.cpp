#include "support/TempStore.h"

namespace tessaly::test {

TempStore::TempStore() {
    settings.appDir = dir.path();
    settings.workstationFolder = dir.path();
    settings.storePassword = QStringLiteral("quorbelmintaxes");
    settings.documentsAddress = QStringLiteral("https://www.test/documentos");
    TDM::createStore(settings);
    tdm = std::make_unique<TDM>(settings, authority);
    tdm->initDataBase();
}

}  // namespace tessaly::test
