#pragma once

// The dossier store at the size of a busy authority, shared by the store and
// window benchmarks: 100,000 dossiers with their child rows by default, or as
// many as TESSALY_BENCH_DOSSIERS says (10,000 to 1,000,000 for the growth
// table), built once per run with SQL, as bench/fill_big_store.sh does.

#include "core/store/DossierSchema.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/TDM.h"

#include <QTemporaryDir>

#include <memory>

namespace bench {

using namespace tessaly;

inline const int kDossiers = [] {
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("TESSALY_BENCH_DOSSIERS", &ok);
    return ok && asked > 0 ? asked : 100000;
}();

// Built once for all benchmarks: filling it through the lifecycle would take
// far longer than what is measured.
class BigStore {
public:
    static BigStore& instance() {
        static BigStore store;
        return store;
    }
    TDMSettings settings;
    FixedRegistrationAuthority authority{7, QStringLiteral("7")};

private:
    BigStore() {
        settings.appDir = m_dir.path();
        settings.workstationFolder = m_dir.path();
        settings.storePassword = QStringLiteral("quorbelmintaxes");
        TDM::createStore(settings);
        SqlCipherDatabase db(TDM::storePath(m_dir.path()), settings.storePassword,
                             SqlCipherDatabase::OpenMode::Existing);
        // Names as the list shows them, a third of the dossiers completed.
        db.transaction([&] {
            db.prepare(QStringLiteral(
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO titular (Codigo, AR, CommonName, TipoCert, estado_expediente, chk_cbr_scert, "
                           "Transmitido) SELECT i, 7, CASE i % 7 WHEN 0 THEN 'GARCÍA' WHEN 1 THEN 'MUÑOZ' WHEN 2 THEN "
                           "'LÓPEZ' WHEN 3 THEN 'PÉREZ' WHEN 4 THEN 'SÁNCHEZ' WHEN 5 THEN 'O''BRIEN' ELSE 'IBÁÑEZ' END "
                           "|| ', PERSONA ' || i, 'AB', CASE WHEN i % 3 THEN '10000' ELSE '00010' END, 1, "
                           "'2026-01-01 10:00:00' FROM n"))
                .bind(1, kDossiers)
                .run();
            for (const char* table : {"extratitular", "extensiontitular", "facturacion", "alumnoscurso"})
                db.exec(QStringLiteral("INSERT INTO %1 (id) SELECT Codigo FROM titular").arg(QLatin1String(table)));
            for (const char* table : {"acreditation", "INCLUDEFIELDS"})
                db.exec(QStringLiteral("INSERT INTO %1 (Codigo) SELECT Codigo FROM titular").arg(QLatin1String(table)));
        });
    }
    QTemporaryDir m_dir;
};

inline std::unique_ptr<TDM> openedStore() {
    BigStore& big = BigStore::instance();
    auto tdm = std::make_unique<TDM>(big.settings, big.authority);
    tdm->initDataBase();
    return tdm;
}

}  // namespace bench
