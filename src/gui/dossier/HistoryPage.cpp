#include "gui/dossier/HistoryPage.h"

#include "core/store/TDM.h"
#include "core/store/TableHandle.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tessaly {
namespace {

struct Column {
    const char* field;
    const char* caption;
};
const Column kColumns[] = {{"IDFecha", "Fecha"},  {"TipoAccion", "Acción"}, {"CommonName", "Nombre"},
                           {"NIFTitular", "NIF"}, {"email", "Correo"},      {"lookupTipoCert", "Tipo"}};

}  // namespace

HistoryPage::HistoryPage(TDM& tdm, QWidget* parent)
    : QWidget(parent), m_tdm(tdm), m_rows(new QTableWidget(0, int(std::size(kColumns)), this)) {
    setObjectName(QStringLiteral("TSHistorico"));
    m_rows->setObjectName(QStringLiteral("grdHistorico"));
    QStringList captions;
    for (const Column& column : kColumns) captions.append(QString::fromUtf8(column.caption));
    m_rows->setHorizontalHeaderLabels(captions);
    m_rows->horizontalHeader()->setStretchLastSection(true);
    m_rows->verticalHeader()->hide();
    m_rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_rows);
}

void HistoryPage::load() {
    m_rows->setRowCount(0);
    const TableHandle& main = m_tdm.ViewMain();
    if (!main.isOpen() || main.isEmpty()) return;
    // A handle of its own: the shared history view is the data module's.
    TableHandle history(m_tdm.store(), QStringLiteral("HistoryPage"), QStringLiteral("logs"));
    history.setFilter(Filter::where(QStringLiteral("Codigo"), Filter::Op::Equal, main.value(QStringLiteral("Codigo"))));
    history.setOrder({QStringLiteral("IDFecha")});
    QStringList fields;
    for (const Column& column : kColumns) fields.append(QLatin1String(column.field));
    history.forEachRow(fields, [this, &fields](const ListedRow& row) {
        const int at = m_rows->rowCount();
        m_rows->insertRow(at);
        for (int column = 0; column < fields.size(); ++column) {
            const QVariant value = row.value(fields[column]);
            const QString text = value.typeId() == QMetaType::QDateTime
                                     ? value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                     : value.toString();
            m_rows->setItem(at, column, new QTableWidgetItem(text));
        }
        return true;
    });
}

}  // namespace tessaly
