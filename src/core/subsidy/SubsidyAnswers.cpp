#include "core/subsidy/SubsidyAnswers.h"

#include "core/store/SqlCipherDatabase.h"
#include "core/store/TDM.h"

namespace tessaly {
namespace {

constexpr int kAidKeys = 4;

int aidKey(int aid, int field) {
    return ksCONCEDENTE1 + kAidKeys * aid + field;
}

}  // namespace

bool isSubsidyKey(int key) {
    return (key >= ksNEMPLEADOS && key <= ksNEMPRESAS) || (key >= ksCONCEDENTE1 && key <= ksTIPO4);
}

QList<QPair<int, QString>> TSubsidyAnswers::rows() const {
    QList<QPair<int, QString>> rows;
    for (int key = ksNEMPLEADOS; key <= ksNEMPRESAS; ++key) rows.append({key, questionnaire.value(key)});
    if (!declaresOtherAid) return rows;
    for (int i = 0; i < int(aid.size()); ++i) {
        const TSubsidyAid& entry = aid[size_t(i)];
        if (entry.grantingBody.isEmpty()) continue;
        rows.append({aidKey(i, 0), entry.grantingBody});
        rows.append({aidKey(i, 1), entry.purpose});
        rows.append({aidKey(i, 2), entry.amount});
        rows.append({aidKey(i, 3), entry.loan ? QStringLiteral("P") : QStringLiteral("S")});
    }
    return rows;
}

TSubsidyAnswers TSubsidyAnswers::fromRows(const QMap<int, QString>& rows) {
    TSubsidyAnswers answers;
    for (int key = ksNEMPLEADOS; key <= ksNEMPRESAS; ++key) answers.questionnaire.insert(key, rows.value(key));
    for (int i = 0; i < int(answers.aid.size()); ++i) {
        if (!rows.contains(aidKey(i, 0))) continue;
        TSubsidyAid& entry = answers.aid[size_t(i)];
        entry.grantingBody = rows.value(aidKey(i, 0));
        entry.purpose = rows.value(aidKey(i, 1));
        entry.amount = rows.value(aidKey(i, 2));
        entry.loan = rows.value(aidKey(i, 3)) != QLatin1String("S");
        answers.declaresOtherAid = true;
    }
    return answers;
}

void TSubsidyAnswers::set(int key, const QString& value) {
    if (key >= ksNEMPLEADOS && key <= ksNEMPRESAS) {
        questionnaire.insert(key, value);
        return;
    }
    if (key < ksCONCEDENTE1 || key > ksTIPO4) return;
    TSubsidyAid& entry = aid[size_t((key - ksCONCEDENTE1) / kAidKeys)];
    switch ((key - ksCONCEDENTE1) % kAidKeys) {
        case 0:
            entry.grantingBody = value;
            break;
        case 1:
            entry.purpose = value;
            break;
        case 2:
            entry.amount = value;
            break;
        default:
            entry.loan = !value.startsWith(QLatin1Char('S'), Qt::CaseInsensitive);
            break;
    }
    declaresOtherAid = true;
}

QMap<int, QString> SubsidyAnswersStore::rows(qint64 code) const {
    QMap<int, QString> rows;
    SqlStatement query = m_tdm.store().database().prepare(
        QStringLiteral("SELECT idKEY, VALUE FROM subvencion2007 WHERE id = ? ORDER BY idSubvencion"));
    query.bind(1, code);
    // A key stored twice (by an older version) reads as its first row.
    while (query.next())
        if (!rows.contains(int(query.value(0).toLongLong())))
            rows.insert(int(query.value(0).toLongLong()), query.value(1).toString());
    return rows;
}

void SubsidyAnswersStore::store(qint64 code, const TSubsidyAnswers& answers) {
    SqlCipherDatabase& database = m_tdm.store().database();
    database.transaction([&] {
        database.prepare(QStringLiteral("DELETE FROM subvencion2007 WHERE id = ?")).bind(1, code).run();
        SqlStatement insert =
            database.prepare(QStringLiteral("INSERT INTO subvencion2007 (id, idKEY, VALUE) VALUES (?, ?, ?)"));
        for (const auto& [key, value] : answers.rows()) {
            insert.bindAll({code, key, value}).run();
            insert.reset();
        }
    });
    TableHandle& view = m_tdm.view(View::Subvencion2007);
    if (view.isOpen()) view.refresh();
}

}  // namespace tessaly
