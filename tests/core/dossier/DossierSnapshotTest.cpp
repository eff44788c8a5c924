/*
 * Writes dossiers to a temporary store, reads each back as a record and checks the window choices
 * derived from it. Two things are covered: the second-surname boxes, which depend on the country,
 * and the layout's test-certificate page. The tests go through the fixture's loaded, which appends
 * a dossier on each call, so the rows of one test share a store but not a dossier.
 */
#include "core/dossier/DossierSnapshot.h"
#include "support/QtPrinters.h"
#include "support/TempStore.h"

#include <gtest/gtest.h>

namespace tessaly {
namespace {

// What the window shows on loading a stored dossier, as validate reads it.
class DossierSnapshotTest : public ::testing::Test, protected test::TempStore {
protected:
    TWindowChoices loaded(const QString& country, const QString& secondSurname,
                          const QString& representativeSecondSurname, bool testCertificates = false) {
        tdm->appendDossier();
        tdm->setField(QStringLiteral("titular"), QStringLiteral("TipoCert"), QStringLiteral("FA"));
        tdm->setField(QStringLiteral("titular"), QStringLiteral("Apellido2"), secondSurname);
        tdm->ViewMain().post();
        tdm->setField(QStringLiteral("extratitular"), QStringLiteral("Apellido2Representante"),
                      representativeSecondSurname);
        // The country comes from the argument, not from the stored fields, so one set of surnames
        // can be read under either country.
        const TDossierRecord record = readDossierRecord(*tdm, country, QString());
        return windowChoicesFromDossier(*tdm, record, testCertificates);
    }
};

TEST_F(DossierSnapshotTest, EcuadorTicksNoProcedeForABlankSecondSurname) {
    // A single space counts as blank, as the first row shows for the representative. The last row
    // has the same blanks under "es" and ticks neither box.
    const struct {
        const char* country;
        const char* subscriber;
        const char* representative;
        bool subscriberBox;
        bool representativeBox;
    } cases[] = {
        {"ec", "", " ", true, true},
        {"ec", "Ruiz", "", false, true},
        {"ec", "Ruiz", "Gil", false, false},
        {"es", "", "", false, false},
    };
    for (const auto& c : cases) {
        const TWindowChoices choices = loaded(QString::fromLatin1(c.country), QString::fromLatin1(c.subscriber),
                                              QString::fromLatin1(c.representative));
        EXPECT_EQ(choices.noProcedeSubscriber, c.subscriberBox) << c.country << " '" << c.subscriber << "'";
        EXPECT_EQ(choices.noProcedeRepresentative, c.representativeBox) << c.country << " '" << c.representative << "'";
        // No row sets a surname for the responsible person, and even in Ecuador that box must stay
        // unticked.
        EXPECT_FALSE(choices.noProcedeResponsible);
    }
}

TEST_F(DossierSnapshotTest, TheTestCertificateSwitchShowsItsPage) {
    EXPECT_TRUE(loaded(QStringLiteral("es"), QString(), QString(), true).layout.testCertificates);
    EXPECT_FALSE(loaded(QStringLiteral("es"), QString(), QString(), false).layout.testCertificates);
}

}  // namespace
}  // namespace tessaly
