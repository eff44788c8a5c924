#pragma once

// The dossier store at the size of a busy authority, shared by the store and
// window benchmarks: 100,000 dossiers with their child rows, built once.

#include "core/store/DossierSchema.h"
#include "core/store/RegistrationAuthority.h"
#include "core/store/SqlCipherDatabase.h"
#include "core/store/TDM.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <memory>

namespace bench {

using namespace tessaly;

constexpr int kDossiers = 100000;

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
        static const QStringList surnames = {"GARCÍA", "MUÑOZ", "LÓPEZ", "PÉREZ", "SÁNCHEZ", "O'BRIEN", "IBÁÑEZ"};
        const QDateTime now = QDateTime::currentDateTime();
        db.transaction([&] {
            const TableDef& titular = dossierTable(QStringLiteral("titular"));
            for (int i = 1; i <= kDossiers; ++i) {
                const QString name = surnames[i % surnames.size()] + QStringLiteral(", PERSONA %1").arg(i);
                titular.insert(db, {{QStringLiteral("Codigo"), i},
                                    {QStringLiteral("AR"), 7},
                                    {QStringLiteral("CommonName"), name},
                                    {QStringLiteral("TipoCert"), QStringLiteral("AB")},
                                    {QStringLiteral("estado_expediente"),
                                     i % 3 ? QStringLiteral("10000") : QStringLiteral("00010")},
                                    {QStringLiteral("chk_cbr_scert"), true},
                                    {QStringLiteral("Transmitido"), now}});
                for (const char* table : {"extratitular", "extensiontitular", "facturacion", "alumnoscurso"})
                    dossierTable(QString::fromLatin1(table)).insert(db, {{QStringLiteral("id"), i}});
                for (const char* table : {"acreditation", "INCLUDEFIELDS"})
                    dossierTable(QString::fromLatin1(table)).insert(db, {{QStringLiteral("Codigo"), i}});
            }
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
