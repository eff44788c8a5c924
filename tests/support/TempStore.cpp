/*
 * Builds a store on disk in a temporary folder, opens it, and adds dossiers through the data
 * module. The settings come first because both createStore and the TDM take them, and the store is
 * created before the TDM opens it.
 */
#include "support/TempStore.h"

#include "core/store/StoreError.h"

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

qint64 TempStore::newDossier(const QString& type, const Values& values, std::optional<qint64> code) {
    tdm->appendDossier();
    TableHandle& main = tdm->ViewMain();
    if (code) main.setValue(QStringLiteral("Codigo"), *code);
    main.setValue(QStringLiteral("TipoCert"), type);
    Values children;
    for (const auto& [field, value] : values) {
        if (field.contains(QLatin1Char('.')))
            children.append({field, value});
        else
            main.setValue(field, value);
    }
    // Child values wait for this save; if it fails, the throw leaves them unset.
    if (!main.post()) throw StoreError(QStringLiteral("the dossier was not saved"));
    // The name splits at its first dot: "a.b.c" means field "b.c" of table "a".
    for (const auto& [field, value] : children)
        tdm->setField(field.section(QLatin1Char('.'), 0, 0), field.section(QLatin1Char('.'), 1), value);
    return main.value(QStringLiteral("Codigo")).toLongLong();
}

}  // namespace tessaly::test
